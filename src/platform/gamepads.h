// Game pads: each one that arrives takes a player's side (red's while red
// has none, since red's keys lie on the keypad that laptops lack; else
// blue's) and types that player's keys. What a button types is the game's
// to say (setPadKeys); its presses and releases go through a KeyRepeater,
// so a held button repeats as a held key does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/key_repeat.h"

// The buttons by their place on a standard pad (A the lower of the four).
enum class PadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};

// The key text a button of player 1 (blue) or 2 (red) types now; "" types
// nothing. Without one set, pads type nothing.
using PadKeys = std::function<std::string(int player, PadButton button)>;
void setPadKeys(PadKeys keys);

class Gamepads {
public:
    explicit Gamepads(KeyRepeater& repeater) : repeater_(repeater) {}

    // A pad (the backend's number for it) came; a third finds no side free
    // and types nothing until a side is freed and it comes again.
    void arrived(int pad);
    // The pad went: its held buttons stop and its side is free.
    void left(int pad);
    void button(int pad, PadButton button, bool down, double now);
    // 1 (blue), 2 (red), or 0 for a pad without a side.
    int playerOf(int pad) const;
    // Focus lost: held buttons stop with the keys.
    void releaseAll();

private:
    static std::string heldId(int pad, PadButton button);
    void releaseButtons(int pad);

    KeyRepeater& repeater_;
    int padOf_[2] = {-1, -1};  // the pad of blue, of red; -1 for none
    std::vector<std::pair<int, PadButton>> held_;
};
