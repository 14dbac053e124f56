/*
 * Checks how gamepads are given to the two players and how their buttons become typed keys. A pad
 * has to arrive before its buttons count, and the side it gets decides the key. Held buttons go
 * through the shared KeyRepeater, and the typed text is read back from the keyboard buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/gamepads.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_repeat.h"
#include "platform/keyboard.h"

namespace {

struct GamepadsTest : ::testing::Test {
    HeadlessBackend headless;
    KeyRepeater repeater;
    // Declared after repeater because members are built in that order.
    Gamepads pads{repeater};
    void SetUp() override {
        installBackend(&headless);
        // Each player's A types the player's number.
        setPadKeys([](int player, PadButton button) {
            return button == PadButton::A ? std::to_string(player) : std::string();
        });
    }
    // The key function is set through a free function and would outlast the fixture.
    void TearDown() override { setPadKeys(nullptr); }
    std::string tap(int pad) {
        // Nothing pumps the repeater between press and release, so a tap types one key at most.
        pads.button(pad, PadButton::A, true, 0);
        pads.button(pad, PadButton::A, false, 0.1);
        std::string typed;
        while (bufferedKeys() > 0) typed += inkey();
        return typed;
    }
};

TEST_F(GamepadsTest, TheFirstPadPlaysRedTheSecondBlueAThirdNone) {
    pads.arrived(7);
    pads.arrived(3);
    pads.arrived(9);
    pads.arrived(7);  // told again: stays red
    // The order of arrival decides, not the id: first is player 2, second player 1, and 0 means no
    // side.
    EXPECT_EQ(pads.playerOf(7), 2);
    EXPECT_EQ(pads.playerOf(3), 1);
    EXPECT_EQ(pads.playerOf(9), 0);
    EXPECT_EQ(tap(7) + tap(3) + tap(9), "21");
}

TEST_F(GamepadsTest, APadThatLeavesFreesItsSideAndStopsItsHeldButtons) {
    pads.arrived(1);
    pads.arrived(2);
    pads.button(1, PadButton::A, true, 0);
    pads.button(2, PadButton::A, true, 0);
    std::string typed;
    while (bufferedKeys() > 0) typed += inkey();
    pads.left(1);
    // Only blue's held A goes on repeating.
    repeater.pump(1.0);
    while (bufferedKeys() > 0) typed += inkey();
    // Two presses, then one repeat from the single pump.
    EXPECT_EQ(typed, "2" "1" "1");
    EXPECT_EQ(pads.playerOf(1), 0);
    // The next pad to come takes red's free side.
    pads.arrived(5);
    EXPECT_EQ(pads.playerOf(5), 2);
    EXPECT_EQ(tap(5), "2");
    // Blue's A is still held from the start of the test, so there is something to release.
    pads.releaseAll();
    EXPECT_FALSE(repeater.holding());
}

TEST_F(GamepadsTest, ButtonsWithoutAKeyOrPadsWithoutASideTypeNothing) {
    pads.arrived(1);
    pads.button(1, PadButton::Guide, true, 0);
    pads.button(4, PadButton::A, true, 0);  // never arrived
    pads.button(1, PadButton::B, false, 0);  // released without a press
    EXPECT_EQ(bufferedKeys(), 0);
    EXPECT_FALSE(repeater.holding());
    setPadKeys(nullptr);
    EXPECT_EQ(tap(1), "");
}

}  // namespace
