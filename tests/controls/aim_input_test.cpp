/*
 * Types keys into a headless backend, lets handleAimKeys take them one by one, and compares the
 * aim of both players with what is expected. The fixture's SetUp builds a fresh backend, game
 * state and default bindings, and press queues keys and handles them. Most of the behaviour is in
 * one table of keys with the aim before and after; the single tests cover shared and missing
 * bindings, extended keys, the confirm tune and the one key per call. Everything goes through the
 * global game and the installed backend, so table loops call SetUp again for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/aim_input.h"
#include "state/game_state.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "support/round_setup.h"

namespace {

// One player's part of the game state. field says what the step keys change, 1 for the angle and 2
// for the speed, and ready turns from 0 to 1 on confirming.
struct Aim {
    double angle;
    double speed;
    float field;
    float ready;
};

// Holds both players before and after, so a key that also moves the other side's aim is caught.
struct KeyCase {
    const char* what;
    std::vector<std::string> keys;
    Aim leftBefore, rightBefore;
    Aim leftAfter, rightAfter;
};

class AimKeys : public ::testing::Test {
protected:
    // The order matters: assigning a new backend drops old keys and events, it is installed before
    // the screen mode is set, and the default keys are stored last because resetting game wipes
    // the bindings.
    void SetUp() override {
        backend_ = HeadlessBackend();
        installBackend(&backend_);
        game = GameState{};
        setScreenMode(BattleScreen);
        storeDefaultKeys();
    }

    // Queues all keys first and then makes one call per key, since a call takes just one from the
    // queue.
    void press(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) backend_.addKey(key);
        for (std::size_t i = 0; i < keys.size(); ++i) handleAimKeys();
    }

    int musicCount() const {
        int n = 0;
        for (const auto& e : backend_.events())
            if (e.event == "music") {
                // Fails the test on any other tune but still counts it.
                EXPECT_EQ(e.detail, "l40gp64g");
                ++n;
            }
        return n;
    }

    static void set(Side s, const Aim& a) {
        game.shotAngle[s] = a.angle;
        game.speed[s] = a.speed;
        game.aimField[s] = a.field;
        game.ready[s] = a.ready;
    }
    static void expectAim(Side s, const Aim& a) {
        EXPECT_EQ(game.shotAngle[s], a.angle) << (s == Left ? "Left" : "Right");
        EXPECT_EQ(game.speed[s], a.speed) << (s == Left ? "Left" : "Right");
        EXPECT_EQ(game.aimField[s], a.field) << (s == Left ? "Left" : "Right");
        EXPECT_EQ(game.ready[s], a.ready) << (s == Left ? "Left" : "Right");
    }

    HeadlessBackend backend_;
};

// Has to stand above the table, which copies it while the file's globals are being initialised in
// order.
const std::string kRightArrow = extendedKey(scan::Right);

// Each player's keys are toggle, +1, -1, big step up, big step down and confirm: a s d w e and
// space on the left, 5 8 2 9 3 0 on the right. The big step is 5 for the angle and 10 for the
// speed. A wrap moves by 361, because -180 and 180 are separate positions: 178 + 5 is 183 and
// becomes -178, and 180 + 1 becomes -180.
const KeyCase kKeyCases[] = {
    // Angle steps wrap through -180 and 180.
    {"angle +1 past 180", {"s"}, {180, 0, 1, 0}, {0, 0, 1, 0}, {-180, 0, 1, 0}, {0, 0, 1, 0}},
    {"angle -1 past -180", {"d"}, {-180, 0, 1, 0}, {0, 0, 1, 0}, {180, 0, 1, 0}, {0, 0, 1, 0}},
    {"angle +5 past 180", {"w"}, {178, 0, 1, 0}, {0, 0, 1, 0}, {-178, 0, 1, 0}, {0, 0, 1, 0}},
    {"angle -5 past -180", {"e"}, {-178, 0, 1, 0}, {0, 0, 1, 0}, {178, 0, 1, 0}, {0, 0, 1, 0}},
    {"right angle +1", {"8"}, {0, 0, 1, 0}, {45, 0, 1, 0}, {0, 0, 1, 0}, {46, 0, 1, 0}},
    {"right angle -5", {"3"}, {0, 0, 1, 0}, {-45, 0, 1, 0}, {0, 0, 1, 0}, {-50, 0, 1, 0}},
    // Speed steps are 1 and 10 and stop at 0 and 500.
    {"speed +10 to the top", {"w"}, {0, 495, 2, 0}, {0, 0, 1, 0}, {0, 500, 2, 0}, {0, 0, 1, 0}},
    {"speed +1 at the top", {"s"}, {0, 500, 2, 0}, {0, 0, 1, 0}, {0, 500, 2, 0}, {0, 0, 1, 0}},
    {"speed -10 to the bottom", {"e"}, {0, 5, 2, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 1, 0}},
    {"speed -1 at the bottom", {"d"}, {0, 0, 2, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 1, 0}},
    {"right speed +10 and -1", {"9", "2"}, {0, 0, 1, 0}, {30, 100, 2, 0}, {0, 0, 1, 0}, {30, 109, 2, 0}},
    // The toggle swaps the active field of its own player only.
    {"left toggle 1 to 2", {"a"}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 1, 0}},
    {"right toggle 2 to 1", {"5"}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}},
    {"toggle then step the speed", {"a", "s"}, {10, 20, 1, 0}, {0, 0, 1, 0}, {10, 21, 2, 0}, {0, 0, 1, 0}},
    // Confirm sets the flag; later keys still change the aim.
    {"space confirms left", {" "}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}},
    {"0 confirms right", {"0"}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}},
    {"confirm then raise", {" ", "s"}, {7, 0, 1, 0}, {0, 0, 1, 0}, {8, 0, 1, 1}, {0, 0, 1, 0}},
    // Keys that belong to nobody change nothing.
    {"shifted letter", {"A", "S", "W"}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
    {"extended keys", {kRightArrow, extendedKey(scan::Up)}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
    {"unbound keys", {"x", "\r", "\t"}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
};

TEST_F(AimKeys, KeysStepWrapClampToggleAndConfirm) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        // Clears the aim, events and confirm flags of the case before, as the fixture sets up only
        // once per test.
        SetUp();
        set(Left, c.leftBefore);
        set(Right, c.rightBefore);
        press(c.keys);
        expectAim(Left, c.leftAfter);
        expectAim(Right, c.rightAfter);
    }
}

TEST_F(AimKeys, KeyBoundByBothPlayersActsForTheRightOnly) {
    // A binding is two characters, a space and the key. Entry 2 is the +1 step, and 8 is already
    // the right player's default for it.
    game.keyBindings[Left][2] = " 8";
    press({"8"});
    EXPECT_EQ(game.shotAngle[Left], 0);
    EXPECT_EQ(game.shotAngle[Right], 1);
}

TEST_F(AimKeys, ExtendedKeyNeverMatchesItsScanCharacter) {
    // "M" and "K" are the scan characters of the right and left arrows.
    game.keyBindings[Left][2] = " M";
    game.keyBindings[Left][3] = " K";
    press({extendedKey(scan::Right), extendedKey(scan::Left)});
    EXPECT_EQ(game.shotAngle[Left], 0);
    // The same letter as a plain key does match, so the binding itself works and the angle goes
    // from 0 to 1.
    press({"M"});
    EXPECT_EQ(game.shotAngle[Left], 1);
}

TEST_F(AimKeys, NoKeyMatchesBindingsBeforeTheDefaultsAreStored) {
    // Throws away the bindings that SetUp stored. The aim field starts at 1, and a would switch it
    // to 2 if it still matched.
    game = GameState{};
    press({"a", "s", " ", "0", "8"});
    EXPECT_EQ(game.aimField[Left], 1);
    EXPECT_EQ(game.shotAngle[Right], 0);
    EXPECT_EQ(game.ready[Left], 0);
    EXPECT_EQ(game.ready[Right], 0);
}

TEST_F(AimKeys, ConfirmPlaysItsTuneOnlyWithSoundOn) {
    struct Case {
        std::int16_t soundOn;
        int tunes;
    };
    // Any value but 0 tried here counts as sound on, including -1. Two tunes are one for each
    // player's confirm, and with sound off both must still become ready.
    for (const Case c : {Case{1, 2}, Case{-1, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.soundOn);
        SetUp();
        game.soundOn = c.soundOn;
        press({" ", "0"});
        EXPECT_EQ(musicCount(), c.tunes);
        EXPECT_EQ(game.ready[Left], 1);
        EXPECT_EQ(game.ready[Right], 1);
    }
}

TEST_F(AimKeys, OneCallHandlesExactlyOneKey) {
    // Queued by hand, because press would call the handler once for each key. The second s stays
    // waiting, so the angle is 1 and not 2.
    backend_.addKey("s");
    backend_.addKey("s");
    handleAimKeys();
    EXPECT_EQ(game.shotAngle[Left], 1);
}

}  // namespace
