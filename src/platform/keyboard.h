// Key encoding and the key buffer, as backends deliver keys to the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

class InputSource;

// Scan-code bytes of the extended keys (the second byte after NUL); the
// arrows' come from their key texts.
namespace scan {
constexpr char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
               F8 = 66, F9 = 67, F10 = 68;
constexpr char F11 = static_cast<char>(133), F12 = static_cast<char>(134);
constexpr char Up = keyText::Up[1], Down = keyText::Down[1], Left = keyText::Left[1], Right = keyText::Right[1];
constexpr char Home = 'G', PgUp = 'I', End = 'O', PgDn = 'Q', Ins = 'R', Del = 'S';
}  // namespace scan

constexpr char kEnter = keyText::Enter[0], kTab = keyText::Tab[0], kEsc = keyText::Esc[0],
               kBackspace = keyText::Backspace[0], kSpace = keyText::Space[0];

inline std::string extendedKey(char scanCode) { return std::string{'\0', scanCode}; }

constexpr int kKeyBufferSize = 16;

// A key from the outside world: one the key filter refuses is dropped, an
// armed hot key is consumed and remembered, any other key goes into the
// buffer (dropped when the buffer is full) with who typed it, for the filter
// to judge it again when the game takes it.
void deliverKey(std::string_view key);
// deliverKey with `from` as its typist for the key filter, whichever
// source's pump calls it: for a source that another source pumps.
void deliverKeyFrom(const InputSource* from, std::string_view key);
// A key is buffered, or an armed hot key that is not held is remembered.
bool keyWaiting();
// An armed hot key that is not held is remembered.
bool hotKeyWaiting();
// How many keys other than armed hot keys have come from the outside world
// so far, those dropped from a full buffer included: a wait that a press
// ends watches it.
std::uint64_t keyPresses();
// How many keys the key filter (backend.h) has refused so far.
std::uint64_t refusedKeys();
// Keys in the buffer.
int bufferedKeys();
