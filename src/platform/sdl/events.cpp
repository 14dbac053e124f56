/*
 * Turns SDL's event queue into held keys, pad button changes and calls on the window. take() and
 * waitFor() pull events and pass each to handle(), which sorts them by type. A key press may be
 * spread over two events: the key-down either gives the key itself or leaves its id for the text
 * event after it. The fields carrying this from handleKeyDown() to handleText() are reset by both,
 * so nothing stale outlives the next key. The program's end leaves the pump as a thrown
 * ProgramEnd.
 */
#include "platform/sdl/events.h"

#include <algorithm>
#include <iostream>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/sdl/keys.h"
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

}  // namespace

SdlEvents::SdlEvents(SdlWindow& window, const SdlClock& clock) : window_(window), clock_(clock) {
    SDL_StartTextInput();
    wakeEvent_ = SDL_RegisterEvents(1);
    // SDL returns the largest Uint32 when no event types are left. Zero then stands for "no wake
    // event", which handle() and wake() both test for.
    if (wakeEvent_ == static_cast<Uint32>(-1)) wakeEvent_ = 0;
    keyRepeat_ = systemKeyRepeat(window.handle());
}

void SdlEvents::startPads() {
    if (padsStarted_) return;
    // Set before the attempt, so a failed start is reported once and not tried again.
    padsStarted_ = true;
    // Without pads the game is played on the keyboard alone; the pads present
    // now arrive as events, as later ones do.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "tolmark: no game pads (" << SDL_GetError() << ")\n";
    }
}

SdlEvents::~SdlEvents() {
    for (const auto& [pad, controller] : controllers_) SDL_GameControllerClose(controller);
}

void SdlEvents::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: throw ProgramEnd{"window closed"};
        case SDL_SYSWMEVENT:
            // Destroyed by another program: the same end as the close button.
            if (event.syswm.msg != nullptr && destroysWindow(*event.syswm.msg, window_.handle())) {
                throw ProgramEnd{"window closed"};
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{"window closed"};
            // The keys' releases go elsewhere now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pads_.releaseAll();
                heldKeys().releaseAll();
            }
            // Focus loss arrives here too: every window event except the close asks for a redraw.
            window_.needRedraw();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window_.deviceLost();
            break;
        case SDL_KEYDOWN: handleKeyDown(event.key); break;
        // The id is the scan code, the same one the press used, so the release finds its key even
        // if Shift changed in between and the text would now differ.
        case SDL_KEYUP: heldKeys().release(std::to_string(event.key.keysym.scancode)); break;
        case SDL_TEXTINPUT: handleText(event.text); break;
        case SDL_CONTROLLERDEVICEADDED: padArrived(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: padLeft(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton button;
            // button is left unset when padButton() returns false, so it may be read only inside
            // this branch.
            if (padButton(event.cbutton.button, button)) {
                pads_.button(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN, clock_.now());
            }
            break;
        }
        default:
            // The wake type is handed out at run time and so cannot be a case label.
            if (event.type == wakeEvent_ && wakeEvent_ != 0) woken_ = true;
            break;
    }
}

void SdlEvents::handleKeyDown(const SDL_KeyboardEvent& event) {
    textToSkip_.clear();
    awaitingText_.clear();
    skipText_ = false;
    if (isFullScreenToggle(event.keysym)) {
        // Repeats are swallowed without toggling; otherwise holding Alt+Enter would flip the
        // window back and forth.
        if (event.repeat == 0) window_.toggleFullScreen();
        return;
    }
    if (event.repeat != 0) {
        // The repeat itself is dropped here, but its text event is still to come and must be
        // dropped as well.
        skipText_ = true;
        return;
    }
    const std::string id = std::to_string(event.keysym.scancode);
    const std::string key = keyForKeyDown(event.keysym);
    if (key.empty()) {
        // The text event completes this press. For the A key the id "4" is stored, then the text
        // "a" arrives and handleText() presses "4" with "a".
        awaitingText_ = id;
        return;
    }
    // Keypad 7 is pressed as "7" at once; with Num Lock on, the text "7" that follows matches and
    // is skipped. With it off no such text comes, and the next key-down clears the field.
    if (textRepeatsKeyDown(event.keysym)) textToSkip_ = key;
    heldKeys().press(id, key, clock_.now());
}

void SdlEvents::handleText(const SDL_TextInputEvent& event) {
    const std::string keys = typedTextToCp437(event.text);
    const bool skip = skipText_ || (!textToSkip_.empty() && keys == textToSkip_);
    const std::string id = std::move(awaitingText_);
    // awaitingText_ has been moved from, which leaves its content unspecified; the clear below
    // makes it empty again.
    textToSkip_.clear();
    awaitingText_.clear();
    skipText_ = false;
    if (skip) return;
    // The text of a key press repeats with the key; text from elsewhere (an
    // input method's word) is typed once.
    if (!id.empty() && keys.size() == 1) {
        heldKeys().press(id, keys, clock_.now());
        return;
    }
    // Text without a waiting key, or of several characters, has no single key whose release could
    // end it, so each character is delivered without being held.
    for (char c : keys) deliverKey(std::string(1, c));
}

void SdlEvents::padArrived(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    // The device index is only a place in SDL's current list. The instance id stays with the pad,
    // and the removal and button events carry it.
    const SDL_JoystickID pad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Told twice (present at the start and announced), it is opened once.
    if (controllers_.count(pad) != 0) {
        // SDL counts the opens of a controller, so this gives back the second one and leaves the
        // stored pointer valid.
        SDL_GameControllerClose(controller);
        return;
    }
    controllers_[pad] = controller;
    pads_.arrived(pad);
}

void SdlEvents::padLeft(SDL_JoystickID pad) {
    pads_.left(pad);
    const auto found = controllers_.find(pad);
    if (found == controllers_.end()) return;
    SDL_GameControllerClose(found->second);
    controllers_.erase(found);
}

void SdlEvents::take() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle(event);
    if (windowLost()) throw ProgramEnd{"window closed"};
}

void SdlEvents::waitFor(double seconds) {
    // Waits are in whole milliseconds and at least 1: 0.0004 s would truncate to 0 and make a
    // waiting loop spin. Infinity, like any wait of a day or more, fails the comparison and
    // becomes -1, SDL's wait without limit, so it is never cast to int.
    const int timeout = seconds < 86400 ? std::max(1, static_cast<int>(seconds * 1000)) : -1;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) == 1) handle(event);
    // Runs after a timeout too, so the check for a lost window is made on each wait.
    take();
}

// Only pushes an event, which SDL allows from any thread. woken_ is set later in handle(), by the
// thread that takes the events.
void SdlEvents::wake() {
    if (wakeEvent_ == 0) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}
