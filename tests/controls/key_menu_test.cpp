/*
 * Plays scripted key presses into the key menu on a headless console and checks the snapshots,
 * beep counts and end reasons that come back. The menu edits a working copy, menuKeys, and keeps a
 * saved set, menuSavedKeys, for RESET and CANCEL; the player's bindings change when the menu is
 * left with OK. How a run ended tells whether the menu closed: "endProgram" means that runKeyMenu
 * returned, "script" that the keys ran out while the menu was still open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "controls/key_menu.h"
#include "state/game_state.h"
#include "platform/console.h"
#include "support/headless_test.h"
#include "support/round_setup.h"

namespace {

const auto& kLeftDefaults = kDefaultKeys[Left];
const auto& kRightDefaults = kDefaultKeys[Right];

// The key menu of one player on a text screen, as match setup opens it; the
// program ends when the menu returns.
std::function<void()> menuOf(int player, std::string name, bool defaults = true) {
    // The closure runs later, inside runHeadless, so it captures by value; references to player
    // and name would be dangling by then.
    return [=] {
        setScreenMode(TextScreen);
        // Without the defaults the six bindings are all equal, which the clash and cancel tests
        // use as an unfinished set.
        if (defaults) storeDefaultKeys();
        game.playerName[sideOfPlayer(player)] = name;
        game.menuPlayer = static_cast<std::int16_t>(player);
        runKeyMenu(player);
        endProgram();
    };
}

HeadlessRun runMenu(std::string_view script, int player = 1, bool defaults = true) {
    return runHeadless(script, {}, menuOf(player, player == 1 ? "Anna" : "Bert", defaults));
}

// Joins the six entries with a bar after each, so the default keys of player 1 read " a| s| d| w|
// e|  |". The table counts from 1, and the last entry is a blank followed by the space key.
std::string keysOf(const Table<FixedText<2>, 1, 6>& keys) {
    std::string text;
    for (int k = 1; k <= 6; ++k) text += keys[k].str() + "|";
    return text;
}

std::string bindingsOf(const KeyBindings& keys) { return keysOf(keys); }

// Taking the array by reference to exactly six pointers keeps its length, so the loop needs no
// count.
std::string keysText(const char* const (&keys)[6]) {
    std::string text;
    for (const char* k : keys) text += std::string(k) + "|";
    return text;
}

TEST(KeyMenu, OpensOnRowOneWithOkActiveAndThisLayout) {
    const HeadlessRun run = runMenu("");
    const Snapshot& s = run.snap("end");
    EXPECT_EQ(run.endReason, "script") << screenDump(s);
    EXPECT_EQ(s.state.menuRow, 1);
    EXPECT_EQ(s.state.menuButton, 2);

    expectCells(s, 10, 10, " Spieler 1: ", 15, 7);
    expectCells(s, 10, 22, "Anna" + std::string(16, ' '), 4, 7);
    // The keys stand in row order, with the space key last. Row k of the menu is screen row 10 +
    // k, and the key itself is in column 39 between the two arrow characters.
    const char keys[] = "asdwe ";
    for (int k = 1; k <= 6; ++k) {
        const int row = 10 + k;
        expectCells(s, row, 10, " " + game.startLabels()[k].str(), k == 1 ? 11 : 9, 1);
        expectCells(s, row, 37, " \x11", 9, 1);
        expectCells(s, row, 39, std::string(1, keys[k - 1]), 15, 1);
        expectCells(s, row, 40, "\x10 ", 9, 1);
    }
    // The three buttons fill the 32 columns of the box without a gap: 15 from column 10, 10 from
    // column 25 and 7 from column 35. The active one is yellow (14), the others light red (12).
    expectCells(s, 17, 10, " RESET         ", 12, 4);
    expectCells(s, 17, 25, "OK        ", 14, 4);
    expectCells(s, 17, 35, "CANCEL ", 12, 4);
    // Nothing outside columns 10-41 of rows 10-17.
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            if (row >= 10 && row <= 17 && col >= 10 && col <= 41) continue;
            EXPECT_EQ(s.textRow(row)[col - 1], ' ') << "row " << row << " col " << col;
            EXPECT_EQ(cellBg(s, row, col), 0) << "row " << row << " col " << col;
        }
    }
}

TEST(KeyMenu, TitleBarHoldsTwentyCharactersOfTheName) {
    struct Case {
        int player;
        std::string name;
        std::string bar;
    };
    const Case cases[] = {
        {1, "", " Spieler 1: " + std::string(20, ' ')},
        {2, "Bert", " Spieler 2: Bert" + std::string(16, ' ')},
        {2, "Zwanzig Buchstaben!!", " Spieler 2: Zwanzig Buchstaben!!"},
        {1, "Fuenfundzwanzig Zeichen!!", " Spieler 1: Fuenfundzwanzig Zeic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // menuOf is called directly because runMenu fixes the name by the player number.
        const HeadlessRun run = runHeadless("", {}, menuOf(c.player, c.name));
        const Snapshot& s = run.snap("end");
        // The title is 12 characters and the name field 20, so the bar ends in column 41. The 33rd
        // character read is the blank in column 42, which a longer name would overwrite. The next
        // check shows that the full name stays in the state.
        EXPECT_EQ(s.textRow(10).substr(9, 33), c.bar + " ");
        EXPECT_EQ(s.state.playerName[sideOfPlayer(c.player)], c.name);
    }
}

TEST(KeyMenu, ArrowsAndTabMoveTheHighlightAndTheActiveButton) {
    struct Case {
        const char* keys;
        float row;
        float button;
    };
    // Rows and buttons both wrap round. The menu opens on row 1, so Up goes to 6; it opens on
    // button 2, so Tab or Right goes to 3 and then to 1, while Left goes the other way.
    const Case cases[] = {
        {"key Up", 6, 2},
        {"key Up Down", 1, 2},
        {"key Down Down Down Down Down", 6, 2},
        {"key Down Down Down Down Down Down", 1, 2},
        {"key Tab", 1, 3},
        {"key Tab Tab", 1, 1},
        {"key Tab Tab Tab", 1, 2},
        {"key Right", 1, 3},
        {"key Right Right", 1, 1},
        {"key Left", 1, 1},
        {"key Left Left", 1, 3},
        {"key Tab Left", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const HeadlessRun run = runMenu(c.keys);
        const Snapshot& s = run.snap("end");
        EXPECT_EQ(run.count("beep"), 0);
        EXPECT_EQ(s.state.menuRow, c.row);
        EXPECT_EQ(s.state.menuButton, c.button);
        // The highlight is read from the labels' second column, since each label starts with a
        // blank in column 10.
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(cellFg(s, 10 + k, 11), static_cast<float>(k) == c.row ? 11 : 9) << "row " << k;
        const int buttonColumn[] = {10, 25, 35};
        for (int b = 1; b <= 3; ++b) EXPECT_EQ(cellFg(s, 17, buttonColumn[b - 1]), static_cast<float>(b) == c.button ? 14 : 12);
    }
}

TEST(KeyMenu, TypedKeyShowsAtOnceButIsStoredOnlyByOk) {
    const HeadlessRun editing = runMenu("key Down Down x");
    const Snapshot& s = editing.snap("end");
    EXPECT_EQ(editing.endReason, "script");
    // Offset 36 is column 37, so these four characters are the blank, the left arrow, the typed
    // key and the right arrow.
    EXPECT_EQ(s.textRow(13).substr(36, 4), " \x11x\x10");
    EXPECT_EQ(s.state.menuKeys[3].str(), " x");
    EXPECT_EQ(bindingsOf(s.state.keyBindings[Left]), keysText(kLeftDefaults));

    const HeadlessRun ok = runMenu("key Down Down x Enter");
    EXPECT_EQ(ok.endReason, "endProgram");
    EXPECT_EQ(ok.count("beep"), 0);
    EXPECT_EQ(bindingsOf(ok.snap("end").state.keyBindings[Left]), " a| s| x| w| e|  |");
    EXPECT_EQ(bindingsOf(ok.snap("end").state.keyBindings[Right]), keysText(kRightDefaults));
    // The bar stays shown pressed on OK.
    EXPECT_EQ(cellFg(ok.snap("end"), 17, 25), 15);

    // Typing a key does not move the highlight, so Down is needed between 7 and Space. Space is
    // accepted as a key like the others and is stored as two blanks.
    const HeadlessRun right = runMenu("key 7 Down Space Enter", 2);
    EXPECT_EQ(right.endReason, "endProgram");
    EXPECT_EQ(bindingsOf(right.snap("end").state.keyBindings[Right]), " 7|  | 2| 9| 3| 0|");
    EXPECT_EQ(bindingsOf(right.snap("end").state.keyBindings[Left]), keysText(kLeftDefaults));
}

TEST(KeyMenu, OkBeepsTwiceForEveryPairOfEqualKeysAndStays) {
    struct Case {
        const char* script;
        bool defaults;
        int beeps;
        const char* savedKeys;
    };
    // Two beeps sound per equal pair, not per key: three times s makes 3 pairs and 6 beeps, and
    // six equal empty keys make 15 pairs and 30 beeps. Space clashes with the default Confirm key,
    // while A and a count as different keys, so that menu closes.
    const Case cases[] = {
        {"key Down Down s Enter", true, 2, " a| s| s| w| e|  |"},
        {"key Down Down Space Enter", true, 2, " a| s|  | w| e|  |"},
        {"key Down Down s Down a Enter", true, 4, " a| s| s| a| e|  |"},
        {"key Down Down s Down s Enter", true, 6, " a| s| s| s| e|  |"},
        {"key A Enter", true, 0, nullptr},
        {"key Enter", false, 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HeadlessRun run = runMenu(c.script, 1, c.defaults);
        const Snapshot& s = run.snap("end");
        EXPECT_EQ(run.count("beep"), c.beeps);
        if (c.beeps == 0) {
            EXPECT_EQ(run.endReason, "endProgram");
            continue;
        }
        EXPECT_EQ(run.endReason, "script");
        EXPECT_EQ(s.state.menuKeyClash, 1);
        // The tested set is saved even though it failed; the bindings are untouched.
        EXPECT_EQ(keysOf(s.state.menuSavedKeys), keysOf(s.state.menuKeys));
        // The empty set has no expected text, because its keys are NUL and a C string would end at
        // the first one; the comparison with menuKeys above still covers it.
        if (c.savedKeys) {
            EXPECT_EQ(keysOf(s.state.menuSavedKeys), c.savedKeys);
        }
        if (c.defaults) {
            EXPECT_EQ(bindingsOf(s.state.keyBindings[Left]), keysText(kLeftDefaults));
        }
    }
}

TEST(KeyMenu, MenuEndsOnceTheClashIsMended) {
    // The highlight and the active button stay where they were after the failed OK, so q replaces
    // the clashing s in row 3 and Enter presses OK again. The wait lets the pressed button's
    // display time pass first.
    const HeadlessRun run = runMenu("key Down Down s Enter\nwait 2\nkey q Enter");
    EXPECT_EQ(run.endReason, "endProgram");
    EXPECT_EQ(run.count("beep"), 2);
    EXPECT_EQ(bindingsOf(run.snap("end").state.keyBindings[Left]), " a| s| q| w| e|  |");
}

TEST(KeyMenu, EmptySetNeedsSixDifferentKeys) {
    const HeadlessRun run = runMenu("key 1 Down 2 Down 3 Down 4 Down 5 Down 6 Enter", 2, false);
    EXPECT_EQ(run.endReason, "endProgram");
    EXPECT_EQ(run.count("beep"), 0);
    EXPECT_EQ(bindingsOf(run.snap("end").state.keyBindings[Right]), " 1| 2| 3| 4| 5| 6|");
}

// The menu opens on OK, so two Tabs pass CANCEL and reach RESET. The second case shows that a
// failed OK also moves what RESET goes back to: the keys return to the clashing set, not to the
// defaults.
TEST(KeyMenu, ResetRestoresTheSavedSet) {
    struct Case {
        const char* script;
        const char* keys;
    };
    const Case cases[] = {
        // After editing: the keys as the menu opened.
        {"key Down Down x Up q Tab Tab Enter", " a| s| d| w| e|  |"},
        // After a failed OK: the set that failed.
        {"key Down Down s Enter\nwait 2\nkey x Tab Tab Enter", " a| s| s| w| e|  |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HeadlessRun run = runMenu(c.script);
        const Snapshot& s = run.snap("end");
        EXPECT_EQ(run.endReason, "script");
        EXPECT_EQ(s.state.menuButton, 1);
        EXPECT_EQ(keysOf(s.state.menuKeys), c.keys);
        // Each entry takes three characters in the joined text, so the third starts at 6 and its
        // key is at 7: d in the first case, s in the second. Screen row 13 has to show that same
        // key.
        EXPECT_EQ(s.textRow(13).substr(38, 1), std::string(1, c.keys[7]));
    }
}

TEST(KeyMenu, BackspaceAndEscAreSilentOtherExtendedKeysBeep) {
    struct Case {
        const char* script;
        int beeps;
    };
    const Case cases[] = {
        {"key Backspace Esc Backspace", 0},
        {"key Home", 1},
        {"key F5 Del PgDn End Ins", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HeadlessRun run = runMenu(c.script);
        const Snapshot& s = run.snap("end");
        EXPECT_EQ(run.endReason, "script");
        EXPECT_EQ(run.count("beep"), c.beeps);
        EXPECT_EQ(keysOf(s.state.menuKeys), keysText(kLeftDefaults));
        EXPECT_EQ(s.state.menuRow, 1);
        EXPECT_EQ(s.state.menuButton, 2);
    }
}

// The saved set, not the edited one, decides whether CANCEL may leave. It starts as the bindings
// the menu opened with, and an OK replaces it even when it fails.
TEST(KeyMenu, CancelLeavesWithTheSavedSetOnlyWhenItsKeysDiffer) {
    // Edits are dropped.
    const HeadlessRun cancel = runMenu("key Down Down x Tab Enter");
    EXPECT_EQ(cancel.endReason, "endProgram");
    EXPECT_EQ(cancel.count("beep"), 0);
    EXPECT_EQ(bindingsOf(cancel.snap("end").state.keyBindings[Left]), keysText(kLeftDefaults));

    // After a failed OK the saved set has equal keys: one beep, the menu stays.
    const HeadlessRun refused = runMenu("key Down Down s Enter\nwait 2\nkey Tab Enter");
    EXPECT_EQ(refused.endReason, "script");
    // Two of the three beeps come from the one equal pair at OK, the third from the refused
    // CANCEL. CANCEL beeps once however many pairs are equal, as the empty set below shows.
    EXPECT_EQ(refused.count("beep"), 3);
    EXPECT_EQ(bindingsOf(refused.snap("end").state.keyBindings[Left]), keysText(kLeftDefaults));

    // ... and the player mends the set and leaves with OK.
    const HeadlessRun mended = runMenu("key Down Down s Enter\nwait 2\nkey Tab Enter\nwait 2\nkey x Left Enter");
    EXPECT_EQ(mended.endReason, "endProgram");
    EXPECT_EQ(mended.count("beep"), 3);
    EXPECT_EQ(bindingsOf(mended.snap("end").state.keyBindings[Left]), " a| s| x| w| e|  |");

    // A menu opened before any keys were stored cannot be cancelled.
    const HeadlessRun empty = runMenu("key Tab Enter", 1, false);
    EXPECT_EQ(empty.endReason, "script");
    EXPECT_EQ(empty.count("beep"), 1);
}

TEST(KeyMenu, PressedButtonShowsWhiteForOneSecond) {
    // RESET is pressed because it leaves the menu open, so its colour can be read during the press
    // (15) and afterwards, when it is merely the active button again (14).
    const HeadlessRun run = runMenu("key Tab Tab Enter\nwait 0.5\nsnap pressed\nkey Down\nwait 2\nsnap after\nkey Down");
    EXPECT_EQ(cellFg(run.snap("pressed"), 17, 10), 15);
    EXPECT_EQ(cellFg(run.snap("pressed"), 17, 25), 12);
    EXPECT_EQ(cellFg(run.snap("after"), 17, 10), 14);
}

TEST(KeyMenu, HotKeyDuringAClashBeepActsBeforeTheClashIsRecorded) {
    // Player 1's menu at match setup; F12 comes while the first clash beep sounds.
    const HeadlessRun run = runHeadless(
        "key x n\nwait 1\ntype Anna\nkey Enter\ntype Bert\nkey Enter\ntype 3\nkey Enter\n"
        "wait 3\nkey Down Down s Enter\nwait 1.1\nkey F12\nsnap nested\n"
        "key Tab Enter\nwait 2\nsnap rounds\n");
    // One equal pair would give two beeps. F12 interrupts after the first, and player 2's menu
    // opens before menuKeyClash is set, so the flag is still 0 in both snapshots.
    EXPECT_EQ(run.count("beep"), 1);
    EXPECT_EQ(rowText(run.snap("nested"), 10), "          Spieler 2: Bert");
    EXPECT_EQ(run.snap("nested").state.menuKeyClash, 0);
    const Snapshot& rounds = run.snap("rounds");
    EXPECT_EQ(rounds.screen.mode, BattleScreen);
    EXPECT_EQ(rounds.state.menuKeyClash, 0);
    // Player 1's OK never gets as far as storing its keys, so the s typed for row 3 does not reach
    // the bindings.
    EXPECT_EQ(bindingsOf(rounds.state.keyBindings[Left]), keysText(kLeftDefaults));
}

}  // namespace
