// The window's events and keys: key presses, text and game pads' buttons
// become the console's held keys (each repeating on its own there), the
// window's own events go to the window, and the wait for the next event.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/gamepads.h"
#include "platform/key_repeat.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/window.h"

class SdlEvents {
public:
    SdlEvents(SdlWindow& window, const SdlClock& clock);
    ~SdlEvents();
    SdlEvents(const SdlEvents&) = delete;
    SdlEvents& operator=(const SdlEvents&) = delete;

    // Starts looking for game pads (some tens of milliseconds of looking for
    // devices, so not before the first frame).
    void startPads();
    // Takes every pending event; closing the window throws ProgramEnd.
    void take();
    // Blocks for at most seconds (infinity: no limit) until an event comes
    // (a key, the window, wake()), then takes every pending event.
    void waitFor(double seconds);
    // How the system repeats held keys, as it said when the window opened.
    RepeatTiming keyRepeat() const { return keyRepeat_; }

    // Any thread may call it: the wait in progress, or the next, ends.
    void wake();
    // wake() was called since the last clearWoken().
    bool woken() const { return woken_; }
    void clearWoken() { woken_ = false; }

private:
    void handle(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const SDL_TextInputEvent& text);
    void padArrived(int deviceIndex);
    void padLeft(SDL_JoystickID pad);

    SdlWindow& window_;
    const SdlClock& clock_;
    Uint32 wakeEvent_ = 0;  // the event type of wake(); 0 when SDL had none left
    bool woken_ = false;
    bool padsStarted_ = false;
    // Every held key repeats on its own in the console; the system's
    // repeats are dropped.
    RepeatTiming keyRepeat_;
    // The keypad digit just delivered, whose text input is a repeat.
    std::string textToSkip_;
    // The text input after a system repeat of a key belongs to that repeat.
    bool skipText_ = false;
    // The key just pressed whose text input gives its key text.
    std::string awaitingText_;
    // Game pads by SDL's instance number; their buttons are held keys too.
    Gamepads pads_{heldKeys()};
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};
