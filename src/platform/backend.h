// The whole contract between the console and the outside world. A backend
// supplies a clock, takes input, shows frames and plays tones; input sources
// type keys; outputs receive every frame and sound. The rules of time (when
// to present, how long to wait, the beat of sounds, the cursor's blink) are
// the console's own: none of this asks a backend to keep one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/key_repeat.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

struct Tone {
    double frequency;  // Hz; 0 is a rest
    double seconds;
};

enum class SoundKind { Beep, Music };

// A frame as a display shows it at `time`: the pixels with the input cursor
// drawn in while it blinks on. changedRows has one entry per pixel row, true
// where the row differs from the frame presented before (all of them after a
// change of size); changed is false when none does.
struct Frame {
    const Screen& screen;
    const std::vector<std::uint8_t>& pixels;
    const std::vector<bool>& changedRows;
    bool changed;
    double time;
};

// A beep or a music string. Its first tone starts at `start` on the console's
// clock (now, or where the last sound ended when it follows on from it); the
// console waits out its length itself.
struct Sound {
    SoundKind kind;
    std::string_view text;  // the music string; "" for a beep
    const std::vector<Tone>& tones;
    double start;
};

// Receives what the game shows and plays. Each is called on the game's thread.
class Output {
public:
    virtual ~Output() = default;
    // Every present, whether or not anything changed since the last.
    virtual void frame(const Frame&) {}
    virtual void sound(const Sound&) {}
    virtual void modeChanged(ScreenMode) {}
};

// Types keys: a keyboard of its own, a script, a computer player, a remote one.
class InputSource {
public:
    virtual ~InputSource() = default;
    // The console time of the next key it will type, or infinity when it
    // knows of none; no wait lasts past it.
    virtual double nextKeyDue(double now) = 0;
    // Types the keys due by now through deliverKey.
    virtual void pump(double now) = 0;
};

// What a wait is for: a backend that types scripted keys types them as a
// player would (a key held back while one is pending, say); any other
// backend may treat every kind alike.
enum class Waiting {
    Poll,   // no wait: take what input has come (during long drawing)
    Key,    // inkey or line input found no key
    Press,  // sleepFor: only a new press ends it
    Beep,   // a beep plays
    Music,  // music plays (hot keys pressed meanwhile act when it ends)
};

struct Wait {
    Waiting kind;
    // Take input until now() reaches this (infinity: until input comes).
    double until;
    // A backend on a real clock comes back by then too, for the console to
    // look again (the cursor's blink, a game that also reads the clock).
    // A virtual clock passes only in waits and ignores it.
    double recheck;
};

class Backend : public Output {
public:
    // Seconds on the backend's own clock (virtual for the headless backend):
    // the console's clock.
    virtual double now() = 0;
    // Seconds since midnight at now(), for timerSeconds.
    virtual double secondsSinceMidnight() = 0;
    // Takes the outside world's input (keys go to deliverKey) and returns
    // once a key has come, wake() was called, or wait.until (or on a real
    // clock wait.recheck) is reached; for Waiting::Poll, at once.
    virtual void takeInput(const Wait& wait) = 0;
    // Ends a takeInput in progress, or the next one, at once. Any thread may call it.
    virtual void wake() {}
    // How held keys repeat: the system's setting where it tells one. Read
    // by installBackend.
    virtual RepeatTiming keyRepeat() { return {}; }
    virtual int runShellCommand(std::string_view command) = 0;
};

// Installs the backend the console runs on and gives the console a fresh
// state: screen, key buffer and traps, music, random generator, no held
// keys, no input sources, no outputs besides the backend and no key filter.
void installBackend(Backend* backend);
// The installed backend; without one the run ends (ProgramEnd "no backend").
Backend& backend();

// Input sources and further outputs, in the order they were added. The
// console does not own them; remove one before it goes.
void addInputSource(InputSource* source);
void removeInputSource(InputSource* source);
void addOutput(Output* output);
void removeOutput(Output* output);

// Says whether a key may reach the game now: `from` is the input source typing it,
// nullptr for the backend's own input (its keyboard, pads, held keys'
// repeats). A key is judged as it comes: refused, it is as if it had never
// been pressed: no buffer holds it, no hot-key trap remembers it, it is not
// counted among keyPresses, so it ends no wait for a key or a press. A
// buffered key is judged again when the game takes it (inkey, line input,
// a hot key armed after it came), with the same `from`, and dropped then if
// refused: the screen may have changed meanwhile. Every refusal counts in
// refusedKeys.
using KeyFilter = std::function<bool(const InputSource* from, std::string_view key)>;
// One filter at a time; with none (the start, and after installBackend) every key passes.
void setKeyFilter(KeyFilter filter);
void clearKeyFilter();

// The keys held down, on the console's clock: a backend reports each key
// (its own name for it) going down with the text it types, going up, and
// the focus lost (releaseAll); the console types the text at once and its
// repeats as it does an input source's keys, before the sources' own. Its
// game pads and touch buttons are held keys too.
KeyRepeater& heldKeys();

// Ends the wait in progress (or the next) so that the console pumps its
// input sources; for a source fed from another thread. Any thread may call it.
void wakeConsole();
