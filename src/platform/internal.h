// What the console's own files share: its one state record and the
// operations inside it. None of these is a step boundary: they never service
// hot keys, so console operations can use them inside.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/music.h"
#include "platform/screen.h"

struct Trap {
    char scanCode;            // of the extended key it traps
    HotKeyHandler handler;    // empty: not armed, the key is an ordinary key
    bool remembered = false;  // a press waits for its handler
    bool held = false;        // its handler has run and not armed it again
};

// A buffered key and who typed it: the key filter judges it again when the
// game takes it, on the screen the game shows then.
struct BufferedKey {
    // Built in place in the buffer, as the bare key text was.
    BufferedKey(std::string_view text, const InputSource* typist) : key(text), from(typist) {}
    std::string key;
    const InputSource* from;
};

struct Keyboard {
    std::deque<BufferedKey> buffer;
    // Checked in this order, so F1 wins over a menu key pressed at the same time.
    std::array<Trap, 3> traps{{{scan::F1, {}}, {scan::F11, {}}, {scan::F12, {}}}};
    int deferred = 0;
    std::uint64_t presses = 0;
    std::uint64_t refused = 0;  // by the key filter
    KeyFilter filter;
    // The input source whose pump is typing, nullptr for the backend's own input.
    const InputSource* typing = nullptr;
};

// What was last handed to the outputs, and the moments the present rule counts from.
struct Presenting {
    std::vector<std::uint8_t> shown;  // the frame as last handed out
    int shownWidth = 0, shownHeight = 0;
    std::vector<bool> changedRows;
    std::vector<std::uint8_t> withCursor;  // scratch: the pixels with the input cursor
    double lastPresent = -1;
    double waitEnded = -1;
    // The game did more than look for keys since the last wait (it drew or
    // read the clock): the next key wait comes back soon, in case it
    // watches the clock while it waits.
    bool busy = true;
};

// Where the last sound ended, for the next to follow on.
struct Beat {
    bool soundBefore = false;
    bool waitedSince = false;  // a wait came between (it is not made up)
    double lastEnd = 0;
};

Screen freshScreen();
constexpr std::uint64_t kRandomStart = 0x546F6C6D61726B21ull;  // a fixed seed before any randomize

// The whole state of the console; installBackend replaces it.
struct ConsoleState {
    Backend* backend = nullptr;
    KeyRepeater heldKeys{};
    std::vector<InputSource*> sources;
    std::vector<Output*> outputs;
    Screen screen = freshScreen();
    Keyboard keyboard;
    MusicState music;
    std::uint64_t random = kRandomStart;
    Presenting presenting;
    Beat beat;
};

ConsoleState& console();

// printText without the step boundary (line input echoes through it).
void putText(std::string_view text, bool endLine);
// After a drawing operation: types the input sources' keys, and presents
// when the present rule says a frame is due.
void drawingDone();
// Present the framebuffer now: to the backend and every output, when it
// differs from the frame they have.
void presentNow();
// The game read the clock or the random generator: its next key wait is short.
void markBusy();
// Presents, types the input sources' due keys, and waits through the
// backend for input until `until` (a console time; infinity: until input).
void waitFor(Waiting kind, double until);
// Plays tones on the beat and waits until they have ended.
void playTones(SoundKind kind, std::string_view text, const std::vector<Tone>& tones);
// The beep's tone, without the step boundary (line input refuses keys with it).
void soundBeep();
// The next buffered key ("" when none), without waiting or servicing hot keys.
std::string takeKey();
// While line input or music runs, hot-key presses are only remembered and
// keyWaiting looks at the key buffer alone; they act when the operation returns.
void deferHotKeys(bool defer);
// Hot keys deferred for as long as it lives, however the operation ends.
struct DeferredHotKeys {
    DeferredHotKeys() { deferHotKeys(true); }
    ~DeferredHotKeys() { deferHotKeys(false); }
    DeferredHotKeys(const DeferredHotKeys&) = delete;
    DeferredHotKeys& operator=(const DeferredHotKeys&) = delete;
};
