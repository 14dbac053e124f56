/*
 * Looks up the key bound to an action with boundKeyText, first for the default bindings and then
 * after changing some of them. The lookup follows the bindings in the global game at the time of
 * the call, so both tests reset game before they store the defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/bound_keys.h"
#include "game/match_setup.h"
#include "state/game_state.h"

namespace {

struct BoundCase {
    int player;
    KeyAction action;
    std::string key;
};

TEST(BoundKeys, DefaultsGiveEachPlayersOwnKey) {
    game = GameState{};
    storeDefaultKeys();
    const BoundCase cases[] = {
        {1, KeyAction::ToggleField, "a"}, {1, KeyAction::PlusFive, "w"}, {1, KeyAction::Confirm, " "},
        {2, KeyAction::ToggleField, "5"}, {2, KeyAction::MinusOne, "2"}, {2, KeyAction::Confirm, "0"},
        // No third player, no player 0.
        {0, KeyAction::PlusOne, ""},      {3, KeyAction::PlusOne, ""},
    };
    for (const BoundCase& c : cases) {
        EXPECT_EQ(boundKeyText(c.player, c.action), c.key) << "player " << c.player << " action "
                                                         << static_cast<int>(c.action);
    }
}

TEST(BoundKeys, FollowTheBindingsAsTheyAreNow) {
    game = GameState{};
    // Before the defaults the bindings hold NUL: no key to type.
    EXPECT_EQ(boundKeyText(1, KeyAction::PlusOne), "");
    storeDefaultKeys();
    // A binding is two characters, a blank and then the key, and the lookup returns the key
    // without that blank. PlusOne of player 1 is not changed here and keeps its default s.
    game.keyBindings[Right][static_cast<int>(KeyAction::PlusOne)] = " \x84";  // ä in code page 437
    game.keyBindings[Left][static_cast<int>(KeyAction::Confirm)] = " A";
    EXPECT_EQ(boundKeyText(2, KeyAction::PlusOne), "\x84");
    EXPECT_EQ(boundKeyText(1, KeyAction::Confirm), "A");
    EXPECT_EQ(boundKeyText(1, KeyAction::PlusOne), "s");
}

}  // namespace
