#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// SDL has loaded libX11 already; the program itself does not link it.
void* x11Function(const char* name) {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return nullptr;
    void* function = dlsym(x11, name);
    dlclose(x11);  // still loaded by SDL
    return function;
}

bool x11Window(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previousHandler = nullptr;
Window watchedWindow = 0;
volatile bool lost = false;

// A window that has gone is a race with whoever destroyed it, not a fault:
// the request about it is dropped. (SDL asks about the window manager's
// frame round the window too, which goes with it.)
int noteWindowLoss(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        if (error->resourceid == watchedWindow) lost = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

using IoErrorHandler = int (*)(Display*);
IoErrorHandler previousIoHandler = nullptr;
bool leaveQuietly = false;

// Xlib ends the program once this returns.
int onDisplayLoss(Display* display) {
    if (errno == ENOMEM) {
        std::fputs("tolmark: out of memory\n", stderr);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (leaveQuietly) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return previousIoHandler != nullptr ? previousIoHandler(display) : 0;
}

void handleDisplayLoss(void* (*find)(const char*) = x11Function) {
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    const auto setIoErrorHandler = reinterpret_cast<SetIoErrorHandler>(find("XSetIOErrorHandler"));
    if (setIoErrorHandler == nullptr) return;
    const IoErrorHandler before = setIoErrorHandler(&onDisplayLoss);
    if (before != &onDisplayLoss) previousIoHandler = before;
}

}  // namespace
#endif

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(x11Function("XInternAtom"));
    const auto getProperty = reinterpret_cast<GetProperty>(x11Function("XGetWindowProperty"));
    const auto xFree = reinterpret_cast<Free>(x11Function("XFree"));
    if (internAtom == nullptr || getProperty == nullptr || xFree == nullptr) return true;
    Display* display = info.info.x11.display;
    // An EWMH window manager names its check window on the root window.
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                   &format, &count, &after, &data);
    const bool runs = status != Success || (type == XA_WINDOW && count == 1);
    if (data != nullptr) xFree(data);
    return runs;
#else
    (void)window;
    return true;
#endif
}

void watchForWindowLoss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) return;
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler>(x11Function("XSetErrorHandler"));
    if (setErrorHandler == nullptr) return;
    watchedWindow = info.info.x11.window;
    lost = false;
    const ErrorHandler before = setErrorHandler(&noteWindowLoss);
    if (before != &noteWindowLoss) previousHandler = before;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

bool windowLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return lost;
#else
    return false;
#endif
}

bool destroysWindow(const SDL_SysWMmsg& message, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != DestroyNotify) return false;
    SDL_SysWMinfo info;
    return x11Window(window, info) && message.msg.x11.event.xdestroywindow.window == info.info.x11.window;
#else
    (void)message;
    (void)window;
    return false;
#endif
}

void leaveQuietlyWhenTheDisplayGoes() {
#if defined(SDL_VIDEO_DRIVER_X11)
    leaveQuietly = true;
    handleDisplayLoss();
#endif
}

void sayOutOfMemoryWhenTheDisplayFails() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Before SDL opens the display, so libX11 is loaded here (and stays, for
    // SDL to find the same library with this handler set); where there is no
    // libX11 SDL will not use X either.
    handleDisplayLoss([](const char* name) -> void* {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
        return x11 != nullptr ? dlsym(x11, name) : nullptr;
    });
#endif
}

RepeatTiming systemKeyRepeat(SDL_Window* window) {
    RepeatTiming timing;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) return timing;
    using GetRate = Bool (*)(Display*, unsigned int, unsigned int*, unsigned int*);
    const auto getRate = reinterpret_cast<GetRate>(x11Function("XkbGetAutoRepeatRate"));
    // XkbUseCoreKbd: the keyboard the server types with.
    constexpr unsigned int kCoreKeyboard = 0x0100;
    unsigned int delay = 0, interval = 0;
    if (getRate != nullptr && getRate(info.info.x11.display, kCoreKeyboard, &delay, &interval)) {
        timing = {delay / 1000.0, interval / 1000.0};
    }
#elif defined(_WIN32)
    (void)window;
    // The control panel's settings: the delay 0..3 in quarter seconds after
    // the first, the speed 0..31 from about 2.5 to about 30 a second.
    int delay = 0;
    DWORD speed = 0;
    if (SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0) &&
        SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0)) {
        timing = {(delay + 1) * 0.25, 1.0 / (2.5 + static_cast<double>(speed) * 27.5 / 31.0)};
    }
#else
    (void)window;
#endif
    return sanitizedTiming(timing);
}
