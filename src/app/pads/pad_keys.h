// What a game pad's buttons type: its player's own aiming keys in the battle,
// the keys that move through the key menu and answer the questions on the
// text screen, and the player's key-menu hot key on Start.
#pragma once

#include <string>

#include "platform/gamepads.h"

// The key text a button of player 1 or 2 types at this moment ("" none).
std::string padKeyText(int player, PadButton button);
