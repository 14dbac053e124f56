#include "platform/sdl/sdl_window.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <iostream>
#include <new>
#include <thread>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/shell_command.h"
#include "platform/sdl/window_manager.h"

namespace {

// The game's name for an SDL button; false for buttons it has none for (the
// paddles, the touchpad).
bool padButton(Uint8 button, PadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = PadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

// Long drawing shows a new frame at least this often, counted from the end
// of the last wait: a step shorter than this (a flight step's drawing) shows
// one whole frame, when its rest begins.
constexpr double kFrameSeconds = 0.016;
// Waiting blocks on events (a key or a window event wakes it at once) for at
// most this long at a time: a game waiting for a key comes round this often,
// so that its check for a changed frame costs next to no CPU.
constexpr double kEventWaitSeconds = 0.030;
// Closer than this to a deadline the wait sleeps precisely instead of on events
// (their timeout counts whole milliseconds).
constexpr double kFineSleepSeconds = 0.002;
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

// A start that failed for want of memory is that, whatever SDL made of it:
// its renderer, failing to allocate, says "Couldn't find matching render
// driver". error: errno as the failed call left it.
[[noreturn]] void cannotStart(const std::string& what, int error) {
    if (error == ENOMEM || std::strstr(SDL_GetError(), "Out of memory") != nullptr) throw std::bad_alloc();
    throw SdlUnavailable(what);
}

}  // namespace

SdlBackend::SdlBackend(bool fullScreen)
    : counterAtStart_(SDL_GetPerformanceCounter()),
      counterRate_(static_cast<double>(SDL_GetPerformanceFrequency())) {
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
    SDL_StartTextInput();
    repeater_.setTiming(systemKeyRepeat(window_));
    // Without pads the game is played on the keyboard alone; the pads present
    // now arrive as events, as later ones do.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "tolmark: no game pads (" << SDL_GetError() << ")\n";
    }

    audio_ = std::make_unique<SdlAudio>();
    if (!audio_->open(why)) std::cerr << "tolmark: no sound (" << why << "); playing silently\n";
}

SdlBackend::~SdlBackend() {
    for (const auto& [pad, controller] : controllers_) SDL_GameControllerClose(controller);
    audio_.reset();
    presenter_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

double SdlBackend::now() {
    return static_cast<double>(SDL_GetPerformanceCounter() - counterAtStart_) / counterRate_;
}

double SdlBackend::secondsSinceMidnight() {
    const auto wall = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    const auto whole = std::chrono::system_clock::from_time_t(t);
    const double fraction = std::chrono::duration<double>(wall - whole).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::clamp(fraction, 0.0, 0.999999);
}

bool SdlBackend::presentDue() { return now() - std::max(lastPresent_, waitEnded_) >= kFrameSeconds; }

void SdlBackend::present(const Screen& screen) {
    // Events only: a redraw they ask for is done once, with the new frame.
    takeEvents();
    lastPresent_ = now();
    const std::vector<std::uint8_t>* frame = &pixelsShown(screen, lastPresent_, withCursor_);
    const int width = screen.width;
    const bool sameSize = shownWidth_ == width && shownHeight_ == screen.height &&
                          shownPixels_.size() == frame->size() &&
                          frame->size() == static_cast<std::size_t>(std::max(width, 0) * std::max(screen.height, 0));
    bool changed = !sameSize;
    changedRows_.assign(static_cast<std::size_t>(std::max(screen.height, 0)), !sameSize);
    if (sameSize) {
        for (std::size_t y = 0; y < changedRows_.size(); ++y) {
            const std::size_t at = y * static_cast<std::size_t>(width);
            if (std::memcmp(shownPixels_.data() + at, frame->data() + at, static_cast<std::size_t>(width)) != 0) {
                changedRows_[y] = true;
                changed = true;
            }
        }
    }
    if (!changed && !redrawNeeded_) return;
    shownPixels_ = *frame;
    shownWidth_ = width;
    shownHeight_ = screen.height;
    render(!sameSize);
}

void SdlBackend::render(bool all) {
    all = all || redrawNeeded_;
    redrawNeeded_ = false;
    if (shownWidth_ <= 0 || shownHeight_ <= 0 ||
        shownPixels_.size() != static_cast<std::size_t>(shownWidth_) * static_cast<std::size_t>(shownHeight_)) {
        return;
    }
    if (!presenter_->show(shownPixels_.data(), shownWidth_, shownHeight_, changedRows_, all)) return;
    ++framesShown_;
    if (frameLog_ != nullptr) frameLog_->push_back(now());
}

void SdlBackend::askFullScreen() {
    fullScreenAsked_ = true;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) fullScreen_ = false;
    redrawNeeded_ = true;
}

SDL_Rect SdlBackend::waitForFrame() {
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

void SdlBackend::fitWindow() {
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

void SdlBackend::toggleFullScreen() {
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

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: throw ProgramEnd{"window closed"};
        case SDL_SYSWMEVENT:
            // Destroyed by another program: the same end as the close button.
            if (event.syswm.msg != nullptr && destroysWindow(*event.syswm.msg, window_)) {
                throw ProgramEnd{"window closed"};
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{"window closed"};
            // The keys' releases go elsewhere now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pads_.releaseAll();
                repeater_.releaseAll();
            }
            redrawNeeded_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The textures' contents are gone; make them afresh.
            presenter_->deviceLost();
            redrawNeeded_ = true;
            break;
        case SDL_KEYDOWN: handleKeyDown(event.key); break;
        case SDL_KEYUP: repeater_.release(std::to_string(event.key.keysym.scancode)); break;
        case SDL_TEXTINPUT: handleText(event.text); break;
        case SDL_CONTROLLERDEVICEADDED: padArrived(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: padLeft(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton button;
            if (padButton(event.cbutton.button, button)) {
                pads_.button(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN, now());
            }
            break;
        }
        default: break;
    }
}

void SdlBackend::handleKeyDown(const SDL_KeyboardEvent& event) {
    textToSkip_.clear();
    awaitingText_.clear();
    skipText_ = false;
    if (isFullScreenToggle(event.keysym)) {
        if (event.repeat == 0) toggleFullScreen();
        return;
    }
    if (event.repeat != 0) {
        skipText_ = true;
        return;
    }
    const std::string id = std::to_string(event.keysym.scancode);
    const std::string key = keyForKeyDown(event.keysym);
    if (key.empty()) {
        awaitingText_ = id;
        return;
    }
    if (textRepeatsKeyDown(event.keysym)) textToSkip_ = key;
    repeater_.press(id, key, now());
}

void SdlBackend::handleText(const SDL_TextInputEvent& event) {
    const std::string keys = typedTextToCp437(event.text);
    const bool skip = skipText_ || (!textToSkip_.empty() && keys == textToSkip_);
    const std::string id = std::move(awaitingText_);
    textToSkip_.clear();
    awaitingText_.clear();
    skipText_ = false;
    if (skip) return;
    // The text of a key press repeats with the key; text from elsewhere (an
    // input method's word) is typed once.
    if (!id.empty() && keys.size() == 1) {
        repeater_.press(id, keys, now());
        return;
    }
    for (char c : keys) deliverKey(std::string(1, c));
}

void SdlBackend::padArrived(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID pad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Told twice (present at the start and announced), it is opened once.
    if (controllers_.count(pad) != 0) {
        SDL_GameControllerClose(controller);
        return;
    }
    controllers_[pad] = controller;
    pads_.arrived(pad);
}

void SdlBackend::padLeft(SDL_JoystickID pad) {
    pads_.left(pad);
    const auto found = controllers_.find(pad);
    if (found == controllers_.end()) return;
    SDL_GameControllerClose(found->second);
    controllers_.erase(found);
}

void SdlBackend::takeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle(event);
    if (windowLost()) throw ProgramEnd{"window closed"};
    repeater_.pump(now());
}

void SdlBackend::pumpEvents() {
    takeEvents();
    if (redrawNeeded_ && shownHeight_ > 0) render(true);
}

void SdlBackend::waitForEvents(double seconds) {
    seconds = std::min(seconds, repeater_.nextKeyDue(now()) - now());
    if (!(seconds > 0)) return;
    // The first wait after the first frame: the time to go full-screen.
    if (!fullScreenAsked_ && framesShown_ > 0) {
        askFullScreen();
        return;
    }
    if (seconds <= kFineSleepSeconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(seconds, 0.0002)));
        return;
    }
    const double wait = std::min(seconds - kFineSleepSeconds / 2, kEventWaitSeconds);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(1, static_cast<int>(wait * 1000))) == 1) handle(event);
    pumpEvents();
}

void SdlBackend::idle() {
    const WaitEnd end{*this};
    pumpEvents();
    if (keyWaiting()) return;
    waitForEvents(kEventWaitSeconds);
}

void SdlBackend::waitUntil(double deadline, bool untilKey) {
    const WaitEnd end{*this};
    const std::uint64_t pressesBefore = keyPresses();
    for (;;) {
        pumpEvents();
        if (untilKey && (keyPresses() != pressesBefore || hotKeyWaiting())) return;
        const double left = deadline - now();
        if (!(left > 0)) return;
        waitForEvents(left);
    }
}

void SdlBackend::playSound(SoundKind, std::string_view, const std::vector<Tone>& tones) {
    const WaitEnd waitEnd{*this};
    const std::uint64_t end = audio_->schedule(tones);
    // Leaving early (the window closed) stops the sound with the program.
    struct Stop {
        SdlAudio& audio;
        bool finished = false;
        ~Stop() {
            if (!finished) audio.silence();
        }
    } stop{*audio_};
    for (;;) {
        pumpEvents();
        const double left = audio_->secondsUntil(end);
        if (!(left > 0)) break;
        waitForEvents(left);
    }
    stop.finished = true;
}

void SdlBackend::screenModeChanged(ScreenMode) { redrawNeeded_ = true; }

int SdlBackend::runShellCommand(std::string_view command) { return runThroughShell(command); }

std::unique_ptr<Backend> openSdlBackend(bool fullScreen) {
#ifdef _WIN32
    // A Windows program has no console to say why it cannot start.
    std::unique_ptr<SdlBackend> backend;
    try {
        backend = std::make_unique<SdlBackend>(fullScreen);
    } catch (const SdlUnavailable& e) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolmark", e.what(), nullptr);
        throw;
    }
#else
    auto backend = std::make_unique<SdlBackend>(fullScreen);
#endif
    // Only the game itself: a test program losing its display must fail.
    leaveQuietlyWhenTheDisplayGoes();
    return backend;
}
