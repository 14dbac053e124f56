#pragma once

// Sound question, names, score maximum, default keys and both key menus.
void setUpMatch();

// Each player's six keys as a new match first stores them, in KeyAction order.
extern const char* const kDefaultKeys[2][6];
// kDefaultKeys into game.keyBindings.
void storeDefaultKeys();
