// The page's touch buttons (index.html, tolmarkTouch): each button is a key
// held down while a finger is on it, so it repeats as a held key does; the
// text field of the questions types its characters and Enter.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/key_repeat.h"

// The page's buttons by what they do; the numbers are the page script's.
enum class TouchControl : std::uint8_t {
    // A player's aiming actions, in the order of their bindings.
    ToggleField = 0, PlusOne, MinusOne, PlusFive, MinusFive, Confirm,
    KeyMenu,  // the player's key-menu hot key (F11 for 1, F12 for 2)
    Leave,    // F1
    Enter, Up, Down, Tab, Yes, No,
};
constexpr int kTouchControls = 14;

// What the game waits for, so that the page shows the buttons for it; the
// numbers are the page script's.
enum class TouchAsk : std::uint8_t { Nothing = 0, AnyKey, Sound, Line, KeyMenu1, KeyMenu2, Aim };

// What only the game knows: the key bound to a player's action (1..6 in the
// bindings' order) at this moment, and what its text screen asks.
struct TouchGame {
    std::function<std::string(int player, int action)> boundKey;
    std::function<bool()> soundQuestion;  // the sound question waits for its answer
    std::function<int()> menuPlayer;      // whose key menu the text screen shows, 0 none
};
void setTouchGame(TouchGame game);

// The key a button types now ("" none); player is 1 or 2 (0 for the
// buttons of the questions).
std::string touchKeyText(int player, TouchControl control);
// What the game waits for now, by the screen and the game.
TouchAsk touchAsk();

class PageTouch {
public:
    explicit PageTouch(KeyRepeater& repeater);
    ~PageTouch();
    PageTouch(const PageTouch&) = delete;
    PageTouch& operator=(const PageTouch&) = delete;

    void press(int player, int control, double now);
    void release(int player, int control);
    // One character of the text field (a code point); Enter comes as a button.
    void typeCharacter(std::uint32_t codepoint);
    // After a frame or a wait: types what waits while the buffer has room,
    // and tells the page when what the game asks has changed.
    void update();

private:
    KeyRepeater& repeater_;
    std::deque<std::string> typed_;  // the field's keys, waiting for room in the buffer
    int shownAsk_ = -1;
};
