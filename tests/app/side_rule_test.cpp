/*
 * Tests which typed keys each side may use when red plays from elsewhere and blue sits at the
 * host. One table asks the rule itself about a given side, the next asks the host's filter, which
 * works out the side from the source a key came from. The later tests run whole programs in which
 * timed sources type ahead of a screen change. Apart from the first table they lean on global
 * state (the installed backend, the screen mode, game, the key filter), so each installs a backend
 * first and removes it at the end.
 */
#include "app/online/side_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/match_setup.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/round_setup.h"

namespace {

// Bindings count from 1 and the default table from 0, so action 1 takes entry 0 and action 6 takes
// entry 5.
GameState withDefaultKeys() {
    GameState state;
    for (Side side : {Left, Right})
        for (int k = 1; k <= 6; ++k) state.keyBindings[side][k] = kDefaultKeys[side][k - 1];
    return state;
}

TEST(SideRule, EachSideSteersOnlyItself) {
    GameState battle = withDefaultKeys();
    battle.menuPlayer = 2;  // the last menu of the match setup stays named
    // menuPlayer says whose menu is meant: 1 is blue (Left), 2 is red (Right), 0 is nobody's, as
    // in the opening questions. Blue may still aim in the battle state although it holds 2, so the
    // rule must not look at this field for aim keys on the battle screen.
    GameState blueMenu = battle;
    blueMenu.menuPlayer = 1;
    GameState questions = withDefaultKeys();
    questions.menuPlayer = 0;
    const std::string f1 = extendedKey(scan::F1), f11 = extendedKey(scan::F11), f12 = extendedKey(scan::F12);
    // The answer hangs on side, key, mode and state together. On the text screen red's q passes
    // with menuPlayer 2, red's Enter fails with menuPlayer 1, and red's F12 passes even then.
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
    // Both methods are there only to satisfy the interface, since the test hands its keys straight
    // to the filter.
    double nextKeyDue(double) override { return 0; }
    void pump(double) override {}
};

TEST(HostKeyFilter, RedsSourceTypesAsRedAndEveryOtherKeyIsBlues) {
    HeadlessBackend headless;
    installBackend(&headless);
    game = withDefaultKeys();
    // The three objects behave alike, so only their addresses tell them apart. The filter is given
    // red's; page, repeats and a null source must all count as the host, who plays blue.
    Silent red, page, repeats;
    const KeyFilter filter = hostKeyFilter(&red);
    struct Case {
        const char* what;
        const InputSource* from;
        std::string key;
        ScreenMode mode;
        int menuPlayer;
        bool passes;
    } cases[] = {
        {"red aims red", &red, "5", BattleScreen, 2, true},
        {"red cannot aim blue", &red, "a", BattleScreen, 2, false},
        {"the host aims blue", nullptr, "a", BattleScreen, 2, true},
        {"the host cannot aim red", nullptr, "5", BattleScreen, 2, false},
        {"nor from the source that pumps red's", &page, "5", BattleScreen, 2, false},
        {"nor with its held key's repeats", &repeats, "5", BattleScreen, 2, false},
        {"the host cannot open red's menu", nullptr, extendedKey(scan::F12), BattleScreen, 2, false},
        {"red opens its menu", &red, extendedKey(scan::F12), BattleScreen, 2, true},
        {"the host's F1", nullptr, extendedKey(scan::F1), BattleScreen, 2, true},
        {"the host cannot type in red's menu", nullptr, "q", TextScreen, 2, false},
        {"red types in red's menu", &red, "q", TextScreen, 2, true},
        {"the host types in its own menu", nullptr, "q", TextScreen, 1, true},
        {"red cannot type in the host's menu", &red, "q", TextScreen, 1, false},
        {"the host answers the questions", nullptr, "J", TextScreen, 0, true},
        {"red answers the questions", &red, "7", TextScreen, 0, true},
    };
    // The filter was made before the loop, so it has to read the mode and menuPlayer afresh on
    // each call: q from red passes with menuPlayer 2 and fails with 1 through the same filter.
    for (const Case& c : cases) {
        setScreenMode(c.mode);
        game.menuPlayer = static_cast<std::int16_t>(c.menuPlayer);
        EXPECT_EQ(filter(c.from, c.key), c.passes) << c.what;
    }
    // The backend is a local object and must be taken out before it goes out of scope. The global
    // game would otherwise carry its keys and menuPlayer into the next test.
    installBackend(nullptr);
    game = GameState{};
}

// Types its keys all at once at one moment, as red from the room or as the
// host's own keyboard (another source, so blue's).
struct TypesAt : InputSource {
    TypesAt(double moment, std::vector<std::string> typed, bool asRed)
        : at(moment), keys(std::move(typed)), red(asRed) {}
    // Infinity tells the caller that no further key will come from this source.
    double nextKeyDue(double) override { return done ? std::numeric_limits<double>::infinity() : at; }
    void pump(double now) override {
        if (done || now < at) return;
        // Set ahead of the loop, so that a pump entered again during delivery would not type the
        // keys twice.
        done = true;
        for (const std::string& key : keys) {
            // Red's keys carry this object as their source, the same pointer the filter is made
            // with. The host's keys are delivered without it.
            if (red) typeRedKey(key, screen().mode, this);
            else deliverKey(key);
        }
    }
    double at;
    std::vector<std::string> keys;
    bool red;
    bool done = false;
};

// Keys typed in the moment one side's key menu is asked for, while both
// aim: the menu opens only after they came, so they are read in it. Only
// the menu's owner may type there, however early its keys came; at one
// keyboard every key reaches the menu.
TEST(HostKeyFilter, KeysTypedAheadReachOnlyTheirOwnSidesMenu) {
    const std::string f11 = extendedKey(scan::F11), f12 = extendedKey(scan::F12);
    struct Case {
        const char* what;
        std::vector<std::string> red, blue;
        bool filtered;
        int menuPlayer;
        std::string firstKey;  // what the menu holds for its first key at the end
        // Keys the filter turned away during the run. In the first case a and d are aim keys that
        // blue may use in battle, yet both are counted, because they are judged in red's menu;
        // slot 1 keeps red's default, a space and 5. Without the filter the last key typed stays
        // in the slot, so a and then d leave d there.
        std::uint64_t refused;
    } cases[] = {
        {"blue's aim keys stay out of red's menu", {f12}, {"a", "d"}, true, 2, " 5", 2},
        {"red's aim keys stay out of blue's menu", {"8", "2"}, {f11}, true, 1, " a", 2},
        {"red's own keys reach red's menu", {f12, "8"}, {}, true, 2, " 8", 0},
        {"blue's own keys reach blue's menu", {}, {f11, "d"}, true, 1, " d", 0},
        {"red's own among blue's", {f12, "8"}, {"d"}, true, 2, " 8", 1},
        {"at one keyboard blue's keys reach red's menu", {f12}, {"a", "d"}, false, 2, " d", 0},
        {"at one keyboard red's keys reach blue's menu", {"8", "2"}, {f11}, false, 1, " 2", 0},
    };
    for (const Case& c : cases) {
        // Each case needs new sources, since done stays set once they have typed. Both type at
        // moment 1, ahead of the snapshot that the script takes after waiting 3.
        TypesAt red(1, c.red, true), blue(1, c.blue, false);
        const HeadlessRun run = playRoundsFrom("wait 3\nsnap menu\nkey F1\n", [&] {
            addInputSource(&red);
            addInputSource(&blue);
            if (c.filtered) setKeyFilter(hostKeyFilter(&red));
        });
        // Read into a local first, so the check does not depend on what removing the backend does
        // to the count.
        const std::uint64_t refused = refusedKeys();
        installBackend(nullptr);
        // The snapshot is checked and not the global game, because the script goes on with F1
        // after taking it.
        const GameState& menu = run.snap("menu").state;
        EXPECT_EQ(menu.menuPlayer, c.menuPlayer) << c.what;
        EXPECT_EQ(menu.menuKeys[1].str(), c.firstKey) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
    game = GameState{};
}

// Keys typed ahead on the title are read by the first question: both
// players' pass there, as at one keyboard.
TEST(HostKeyFilter, KeysTypedAheadOnTheTitleReachTheQuestions) {
    // Neither side types the whole answer: red gives R and e, blue gives d and Enter. The name Red
    // needs all four keys, in the order in which the sources are added.
    TypesAt red(1, {"R", "e"}, true), blue(1, {"d", std::string(keyText::Enter)}, false);
    std::string name;
    runHeadless("", {}, [&] {
        addInputSource(&red);
        addInputSource(&blue);
        setKeyFilter(hostKeyFilter(&red));
        setScreenMode(TitleScreen);
        // Sleeping for 2 passes the typing moment 1 while the title is still up. The switch to the
        // text screen has to follow it and come before inputLine, or the keys would not be typed
        // ahead.
        sleepFor(2);
        setScreenMode(TextScreen);
        name = inputLine();
        endProgram();
    });
    EXPECT_EQ(name, "Red");
    EXPECT_EQ(refusedKeys(), 0u);
    installBackend(nullptr);
}

}  // namespace
