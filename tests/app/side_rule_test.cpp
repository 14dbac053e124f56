#include "app/online/side_rule.h"

#include <gtest/gtest.h>

#include "game/match_setup.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

GameState withDefaultKeys() {
    GameState state;
    for (Side side : {Left, Right})
        for (int k = 1; k <= 6; ++k) state.keyBindings[side][k] = kDefaultKeys[side][k - 1];
    return state;
}

TEST(SideRule, EachSideSteersOnlyItself) {
    GameState battle = withDefaultKeys();
    battle.menuPlayer = 2;  // the last menu of the match setup stays named
    GameState blueMenu = battle;
    blueMenu.menuPlayer = 1;
    GameState questions = withDefaultKeys();
    questions.menuPlayer = 0;
    const std::string f1 = extendedKey(scan::F1), f11 = extendedKey(scan::F11), f12 = extendedKey(scan::F12);
    struct Case {
        const char* what;
        Side from;
        std::string key;
        ScreenMode mode;
        const GameState* state;
        bool passes;
    } cases[] = {
        {"blue aims", Left, "a", BattleScreen, &battle, true},
        {"blue confirms", Left, " ", BattleScreen, &battle, true},
        {"red aims", Right, "8", BattleScreen, &battle, true},
        {"red confirms", Right, "0", BattleScreen, &battle, true},
        {"red cannot aim blue", Right, "a", BattleScreen, &battle, false},
        {"red cannot confirm for blue", Right, " ", BattleScreen, &battle, false},
        {"blue cannot aim red", Left, "5", BattleScreen, &battle, false},
        {"case counts", Left, "A", BattleScreen, &battle, false},
        {"a key of neither", Right, "x", BattleScreen, &battle, false},
        {"an arrow in the battle", Right, std::string(keyText::Up), BattleScreen, &battle, false},
        {"red opens its own menu", Right, f12, BattleScreen, &battle, true},
        {"red cannot open blue's menu", Right, f11, BattleScreen, &battle, false},
        {"blue cannot open red's menu", Left, f12, BattleScreen, &battle, false},
        {"blue opens its own menu", Left, f11, BattleScreen, &battle, true},
        {"F1 is the host's", Left, f1, BattleScreen, &battle, true},
        {"red's F1 never ends the match", Right, f1, TextScreen, &questions, false},
        {"red types in red's menu", Right, "q", TextScreen, &battle, true},
        {"red moves in red's menu", Right, std::string(keyText::Down), TextScreen, &battle, true},
        {"blue cannot type in red's menu", Left, "q", TextScreen, &battle, false},
        {"red cannot type in blue's menu", Right, std::string(keyText::Enter), TextScreen, &blueMenu, false},
        {"red opens its menu from blue's", Right, f12, TextScreen, &blueMenu, true},
        {"both answer the questions: blue", Left, "J", TextScreen, &questions, true},
        {"both answer the questions: red", Right, "7", TextScreen, &questions, true},
        {"either ends the title", Right, "x", TitleScreen, &questions, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyPassesSideRule(c.from, c.key, c.mode, *c.state), c.passes) << c.what;
}

// A source that types nothing: only its identity counts.
struct Silent : InputSource {
    double nextKeyDue(double) override { return 0; }
    void pump(double) override {}
};

TEST(HostKeyFilter, RedsKeysPassAndEveryOtherKeyIsBlues) {
    HeadlessBackend headless;
    installBackend(&headless);
    game = withDefaultKeys();
    Silent host, repeats;
    bool typingRed = false;
    const KeyFilter filter = hostKeyFilter(typingRed);
    struct Case {
        const char* what;
        bool red;
        const InputSource* from;
        std::string key;
        ScreenMode mode;
        int menuPlayer;
        bool passes;
    } cases[] = {
        {"red's own, judged already", true, &host, "a", BattleScreen, 2, true},
        {"the host aims blue", false, nullptr, "a", BattleScreen, 2, true},
        {"the host cannot aim red", false, nullptr, "5", BattleScreen, 2, false},
        {"nor from the source red's keys come through", false, &host, "5", BattleScreen, 2, false},
        {"nor with its held key's repeats", false, &repeats, "5", BattleScreen, 2, false},
        {"the host cannot open red's menu", false, nullptr, extendedKey(scan::F12), BattleScreen, 2, false},
        {"red opens its menu", true, &host, extendedKey(scan::F12), BattleScreen, 2, true},
        {"the host's F1", false, nullptr, extendedKey(scan::F1), BattleScreen, 2, true},
        {"the host cannot type in red's menu", false, nullptr, "q", TextScreen, 2, false},
        {"the host types in its own menu", false, nullptr, "q", TextScreen, 1, true},
        {"the host answers the questions", false, nullptr, "J", TextScreen, 0, true},
    };
    for (const Case& c : cases) {
        setScreenMode(c.mode);
        game.menuPlayer = static_cast<std::int16_t>(c.menuPlayer);
        typingRed = c.red;
        EXPECT_EQ(filter(c.from, c.key), c.passes) << c.what;
    }
    installBackend(nullptr);
    game = GameState{};
}

}  // namespace
