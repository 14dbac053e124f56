#include "platform/sdl/window.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <thread>

#include "platform/sdl/icon.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_manager.h"

namespace {

// The window manager's frame is waited for up to this many times 10 ms.
constexpr int kFrameWaitTries = 50;

// Starts SDL's video on a real display. SDL would fall back to drawing
// off screen, where nobody could see or play the game; a driver named in
// SDL_VIDEODRIVER is taken as it is. error: ENOMEM when a driver failed for
// want of memory.
bool startVideo(std::string& why, int& error) {
    error = 0;
    const auto noteError = [&error] {
        if (errno == ENOMEM || std::strstr(SDL_GetError(), "Out of memory") != nullptr) error = ENOMEM;
    };
#ifdef _WIN32
    why = "no video driver";
#else
    why = "is DISPLAY set?";
#endif
    // The program's own main() is the entry point (SDL_MAIN_HANDLED).
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        noteError();
        why = SDL_GetError();
        return false;
    }
    // Copied at once: on Windows SDL_getenv answers in one buffer that the
    // next lookup overwrites.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string chosen = asked != nullptr ? asked : "";
    if (!chosen.empty()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        noteError();
        const char* display = SDL_getenv("DISPLAY");
        why = "SDL_VIDEODRIVER=" + chosen + ", DISPLAY=" + (display != nullptr ? display : "(not set)") + ": " +
              SDL_GetError();
        SDL_Quit();
        return false;
    }
#ifdef _WIN32
    const bool waylandPossible = false;
#else
    const bool waylandPossible = SDL_getenv("WAYLAND_DISPLAY") != nullptr || SDL_getenv("XDG_RUNTIME_DIR") != nullptr;
#endif
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !waylandPossible) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        errno = 0;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        noteError();
#ifdef _WIN32
        why = SDL_GetError();
#else
        if (const char* display = SDL_getenv("DISPLAY"); name == "x11" && display != nullptr)
            why = std::string("DISPLAY=") + display + ": " + SDL_GetError();
#endif
    }
    SDL_Quit();
    return false;
}

// True when the picture is best scaled on the CPU into the window's own
// shared-memory surface: on X11 without a graphics device (a virtual server,
// a machine without a GPU) OpenGL would only be a software rasteriser costing
// some 60 MB, while the CPU does the same work for far less, redrawing only
// the rows that changed. A renderer named in SDL_RENDER_DRIVER is taken as it is.
bool drawOnTheCpu() {
    if (SDL_getenv("SDL_RENDER_DRIVER") != nullptr) return false;
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}

// A start that failed for want of memory is that, whatever SDL made of it:
// its renderer, failing to allocate, says "Couldn't find matching render
// driver". error: errno as the failed call left it.
[[noreturn]] void cannotStart(const std::string& what, int error) {
    if (error == ENOMEM || std::strstr(SDL_GetError(), "Out of memory") != nullptr) throw std::bad_alloc();
    throw SdlUnavailable(what);
}

#ifndef _WIN32
// libX11 does not check every allocation while it loads its locale data:
// under a memory limit it can fault there, inside SDL's start. While the
// window opens, a fault that follows a failed allocation (errno ENOMEM) is
// reported as what it is; any other fault goes on as before.
void faultOnStart(int signal) {
    if (errno == ENOMEM) {
        constexpr char kMessage[] = "tolmark: out of memory\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        _exit(1);
    }
    std::signal(signal, SIG_DFL);  // the fault repeats and ends the program as usual
}

struct StartFaultGuard {
    StartFaultGuard() {
        previousSegv = std::signal(SIGSEGV, faultOnStart);
        previousBus = std::signal(SIGBUS, faultOnStart);
    }
    ~StartFaultGuard() {
        std::signal(SIGSEGV, previousSegv);
        std::signal(SIGBUS, previousBus);
    }
    StartFaultGuard(const StartFaultGuard&) = delete;
    StartFaultGuard& operator=(const StartFaultGuard&) = delete;
    void (*previousSegv)(int);
    void (*previousBus)(int);
};
#endif

}  // namespace

SdlWindow::SdlWindow(bool fullScreen, const SdlClock& clock) : clock_(clock) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::string why;
#ifndef _WIN32
    const StartFaultGuard guard;
#endif
    sayOutOfMemoryWhenTheDisplayFails();
    if (int error = 0; !startVideo(why, error))
        cannotStart("no display to open the game window on (" + why + ")", error);
    // Full-screen, it is made as large as the desktop, so that it covers it
    // even where no window manager makes it full-screen. It turns full-screen
    // after the first frame is shown: asking for that can wait a tenth of a
    // second for the window manager's answer. Framed, it gets its size once
    // the window manager has put the frame round it.
    SDL_Rect desktop{0, 0, 640, 480};
    if (SDL_GetDisplayBounds(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) desktop = {0, 0, 640, 480};
    errno = 0;
    if (fullScreen) {
        window_ = SDL_CreateWindow("Tolmark", desktop.x, desktop.y, desktop.w, desktop.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    } else {
        window_ = SDL_CreateWindow("Tolmark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (window_ == nullptr) {
        const int error = errno;
        const std::string reason = SDL_GetError();
        SDL_Quit();
        cannotStart("cannot open the game window (" + reason + ")", error);
    }
    SDL_SetWindowMinimumSize(window_, 640, 480);
    watchForWindowLoss(window_);
    managed_ = windowManagerRuns(window_);
    // Without a window manager the window covering the desktop is full screen.
    fullScreenAsked_ = !managed_ || !fullScreen;
    fullScreen_ = fullScreen;
    if (!fullScreen) fitWindow();
    if (SDL_Surface* icon = makeFortressIcon()) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    errno = 0;
    if (drawOnTheCpu()) presenter_ = makeCpuPresenter(window_);
    int error = errno;
    if (presenter_ == nullptr) presenter_ = makeRendererPresenter(window_, why);
    if (presenter_ == nullptr) {
        if (error != ENOMEM) error = errno;
        SDL_DestroyWindow(window_);
        SDL_Quit();
        cannotStart("cannot draw into the game window (" + why + ")", error);
    }
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
}

SdlWindow::~SdlWindow() {
    presenter_.reset();
    SDL_DestroyWindow(window_);
}

void SdlWindow::show(const Frame& frame) {
    if (!frame.changed && !redrawNeeded_) return;
    const bool sameSize = shownWidth_ == frame.screen.width && shownHeight_ == frame.screen.height;
    shownPixels_ = frame.pixels;
    shownWidth_ = frame.screen.width;
    shownHeight_ = frame.screen.height;
    changedRows_ = frame.changedRows;
    render(!sameSize);
}

void SdlWindow::redrawIfNeeded() {
    if (redrawNeeded_ && shownHeight_ > 0) render(true);
}

void SdlWindow::deviceLost() {
    // The textures' contents are gone; make them afresh.
    presenter_->deviceLost();
    redrawNeeded_ = true;
}

void SdlWindow::render(bool all) {
    all = all || redrawNeeded_;
    redrawNeeded_ = false;
    if (shownWidth_ <= 0 || shownHeight_ <= 0 ||
        shownPixels_.size() != static_cast<std::size_t>(shownWidth_) * static_cast<std::size_t>(shownHeight_)) {
        return;
    }
    if (!presenter_->show(shownPixels_.data(), shownWidth_, shownHeight_, changedRows_, all)) return;
    ++framesShown_;
    if (frameLog_ != nullptr) frameLog_->push_back(clock_.now());
}

void SdlWindow::goFullScreenOnce() {
    if (fullScreenAsked_ || framesShown_ == 0) return;
    fullScreenAsked_ = true;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) fullScreen_ = false;
    redrawNeeded_ = true;
}

SDL_Rect SdlWindow::waitForFrame() {
    // A window manager tells the frame's size only some moments after the
    // frame was asked for; until then SDL counts none, and would place the
    // window by the frame's corner instead of the picture's.
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int tries = 0; managed_ && tries < kFrameWaitTries; ++tries) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) break;
        if (top != 0 || left != 0 || bottom != 0 || right != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return SDL_Rect{left, top, left + right, top + bottom};
}

void SdlWindow::fitWindow() {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return;
    const SDL_Rect frame = waitForFrame();
    const int left = frame.x, top = frame.y, right = frame.w - left, bottom = frame.h - top;
    const int inWidth = usable.w - left - right, inHeight = usable.h - top - bottom;
    const auto [width, height] = windowSize(inWidth, inHeight);
    SDL_SetWindowSize(window_, width, height);
    // The position is that of the picture's corner, inside the frame.
    SDL_SetWindowPosition(window_, usable.x + left + std::max(0, (inWidth - width) / 2),
                          usable.y + top + std::max(0, (inHeight - height) / 2));
}

void SdlWindow::toggleFullScreen() {
    fullScreenAsked_ = true;
    if (fullScreen_) {
        if (managed_ && SDL_SetWindowFullscreen(window_, 0) != 0) return;
        fullScreen_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (framed_.w > 0 && framed_.h > 0) {
            // Back to the size and place the player last gave the window.
            waitForFrame();
            SDL_SetWindowSize(window_, framed_.w, framed_.h);
            SDL_SetWindowPosition(window_, framed_.x, framed_.y);
        } else {
            fitWindow();
        }
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_GetWindowPosition(window_, &framed_.x, &framed_.y);
        SDL_GetWindowSize(window_, &framed_.w, &framed_.h);
        // Covering the desktop first, for where no window manager does it.
        SDL_Rect desktop{0, 0, 640, 480};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &desktop) == 0) {
            SDL_SetWindowPosition(window_, desktop.x, desktop.y);
            SDL_SetWindowSize(window_, desktop.w, desktop.h);
        }
        if (managed_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        if (!managed_) SDL_SetWindowBordered(window_, SDL_FALSE);
        fullScreen_ = true;
        SDL_ShowCursor(SDL_DISABLE);
    }
    redrawNeeded_ = true;
}

