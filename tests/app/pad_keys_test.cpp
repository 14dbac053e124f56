#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pads/pad_keys.h"
#include "game/match_setup.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "state/game_state.h"

namespace {

const std::string kNone;
const std::string kEnter(keyText::Enter), kTab(keyText::Tab), kUp(keyText::Up), kDown(keyText::Down);

TEST(PadKeys, EachButtonTypesWhatItsPlayerNeedsWhereTheGameIs) {
    HeadlessBackend headless;
    installBackend(&headless);
    struct Case {
        ScreenMode mode;
        int soundOn;
        int menuPlayer;
        int player;
        PadButton button;
        std::string expected;
    };
    using B = PadButton;
    const std::vector<Case> cases{
        // Aiming: the player's own keys, whatever they are bound to.
        {BattleScreen, 0, 2, 1, B::DpadUp, "s"},
        {BattleScreen, 0, 2, 1, B::DpadDown, "d"},
        {BattleScreen, 0, 2, 1, B::RightShoulder, "w"},
        {BattleScreen, 0, 2, 1, B::LeftShoulder, "e"},
        {BattleScreen, 0, 2, 1, B::X, "a"},
        {BattleScreen, 0, 2, 1, B::DpadRight, "a"},
        {BattleScreen, 0, 2, 1, B::A, " "},
        {BattleScreen, 0, 2, 2, B::DpadUp, "8"},
        {BattleScreen, 0, 2, 2, B::Y, "5"},
        {BattleScreen, 0, 2, 2, B::DpadLeft, "5"},
        {BattleScreen, 0, 2, 2, B::A, "0"},
        {BattleScreen, 0, 2, 2, B::B, kNone},
        {BattleScreen, 0, 2, 2, B::Back, kNone},
        {BattleScreen, 0, 2, 2, B::Guide, kNone},
        // Start opens the player's key menu, anywhere; nothing gives F1.
        {BattleScreen, 0, 2, 1, B::Start, extendedKey(scan::F11)},
        {TextScreen, -1, 0, 2, B::Start, extendedKey(scan::F12)},
        {TitleScreen, 0, 0, 2, B::Start, extendedKey(scan::F12)},
        // The title ends with A.
        {TitleScreen, 0, 0, 1, B::A, kEnter},
        {TitleScreen, 0, 0, 1, B::DpadUp, kNone},
        // The sound question: A yes, B no, from either pad.
        {TextScreen, -1, 0, 1, B::A, "Y"},
        {TextScreen, -1, 0, 2, B::B, "N"},
        {TextScreen, -1, 0, 2, B::DpadUp, kNone},
        // Names and score maximum: A is Enter, the rest is typed.
        {TextScreen, 1, 0, 2, B::A, kEnter},
        {TextScreen, 1, 0, 1, B::DpadDown, kNone},
        // The key menu moves with its own player's pad only.
        {TextScreen, 1, 1, 1, B::DpadUp, kUp},
        {TextScreen, 1, 1, 1, B::DpadDown, kDown},
        {TextScreen, 1, 1, 1, B::X, kTab},
        {TextScreen, 1, 1, 1, B::A, kEnter},
        {TextScreen, 1, 1, 2, B::A, kNone},
        {TextScreen, 1, 2, 2, B::DpadDown, kDown},
        {TextScreen, 1, 2, 1, B::DpadDown, kNone},
        // No player, no key.
        {BattleScreen, 0, 2, 0, B::A, kNone},
        {BattleScreen, 0, 2, 3, B::A, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(screenModeName(c.mode)) + " soundOn " + std::to_string(c.soundOn) + " menu " +
                     std::to_string(c.menuPlayer) + " player " + std::to_string(c.player) + " button " +
                     std::to_string(static_cast<int>(c.button)));
        game = GameState{};
        storeDefaultKeys();
        game.soundOn = static_cast<std::int16_t>(c.soundOn);
        game.menuPlayer = static_cast<std::int16_t>(c.menuPlayer);
        setScreenMode(c.mode);
        EXPECT_EQ(padKeyText(c.player, c.button), c.expected);
    }
}

TEST(PadKeys, APadTypesTheKeysAsTheKeyMenuLeftThem) {
    HeadlessBackend headless;
    installBackend(&headless);
    game = GameState{};
    storeDefaultKeys();
    setScreenMode(BattleScreen);
    game.keyBindings[Left][static_cast<int>(KeyAction::PlusOne)] = " \x84";  // ä
    EXPECT_EQ(padKeyText(1, PadButton::DpadUp), "\x84");
    // Before the match's keys are set, the aiming keys are no keys.
    game = GameState{};
    EXPECT_EQ(padKeyText(1, PadButton::DpadUp), kNone);
}

}  // namespace
