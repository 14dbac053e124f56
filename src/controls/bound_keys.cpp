#include "controls/bound_keys.h"

std::string boundKeyText(int player, KeyAction action) {
    if (player != 1 && player != 2) return {};
    const char key = game.keyBindings[sideOfPlayer(player)][static_cast<int>(action)][1];
    // NUL, which the bindings hold before the defaults are stored, is no key.
    return key == '\0' ? std::string() : std::string(1, key);
}
