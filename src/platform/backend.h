// What a backend supplies: the outside world. Everything else of the console
// (framebuffer, text, drawing, key encoding, hot-key trap, music parsing) is
// shared code.
#pragma once

#include <string_view>
#include <vector>

#include "platform/screen.h"

struct Tone {
    double frequency;  // Hz; 0 is a rest
    double seconds;
};

enum class SoundKind { Beep, Music };

class Backend {
public:
    virtual ~Backend() = default;

    // Seconds on the backend's own clock (virtual for the headless backend).
    virtual double now() = 0;
    // Seconds since midnight at now(), for timerSeconds.
    virtual double secondsSinceMidnight() = 0;

    // Show the framebuffer. Called whenever the game waits, and by drawing
    // whenever presentDue() says so.
    virtual void present(const Screen& screen) = 0;
    // True when long drawing should present again: 16 ms after the later of
    // the last present and the moment the game last stopped waiting. Drawing
    // shorter than that (a flight step) is shown once, whole, when the game
    // next waits; longer drawing still shows its progress every 16 ms.
    virtual bool presentDue() { return false; }

    // inkey found no key: take input; may block briefly rather than spin.
    virtual void idle() = 0;
    // Take input until now() reaches deadline (may be infinity) or, with
    // untilKey, until a key comes during the call (keyPresses() changes) or
    // hotKeyWaiting() is true. Keys already buffered do not end it.
    virtual void waitUntil(double deadline, bool untilKey) = 0;
    // Play the tones in order and return when the last one has ended,
    // taking input meanwhile. text is the music string ("" for a beep).
    virtual void playSound(SoundKind kind, std::string_view text, const std::vector<Tone>& tones) = 0;

    virtual void screenModeChanged(ScreenMode) {}
    virtual int runShellCommand(std::string_view command) = 0;
};

// Installs the backend the console forwards to and gives the console a fresh
// state (screen, key buffer, traps, music, random generator).
void installBackend(Backend* backend);
Backend& backend();
