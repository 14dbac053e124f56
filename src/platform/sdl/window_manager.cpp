#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    // SDL has loaded libX11 already; the program itself does not link it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    const auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    const auto xFree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool runs = true;
    if (internAtom != nullptr && getProperty != nullptr && xFree != nullptr) {
        Display* display = info.info.x11.display;
        // An EWMH window manager names its check window on the root window.
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                       &format, &count, &after, &data);
        runs = status != Success || (type == XA_WINDOW && count == 1);
        if (data != nullptr) xFree(data);
    }
    dlclose(x11);
    return runs;
#else
    (void)window;
    return true;
#endif
}
