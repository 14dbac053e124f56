// F1 together with a key-menu key: whichever comes first and wherever they
// meet, F1 ends the program, and the key menu never opens after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hot_keys.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/headless_test.h"

namespace {

// Title, no sound, two names, score maximum 3, both key menus left with OK.
const std::string kToTheNames = "key x\nwait 3\nkey n\n";
const std::string kToTheRounds =
    kToTheNames + "type Blue\nkey Enter\ntype Red\nkey Enter\ntype 3\nkey Enter\nwait 2\nkey Enter\nwait 2\nkey Enter\nwait 2\n";
// The same with sound on, so the tunes play.
const std::string kToTheRoundsWithSound =
    "key x\nwait 3\nkey j\ntype Blue\nkey Enter\ntype Red\nkey Enter\ntype 3\nkey Enter\n"
    "wait 2\nkey Enter\nwait 2\nkey Enter\nwait 2\n";
const std::string kFire = "key a w w w w w Space 0\n";

void expectTheBossKeyEndedIt(const HeadlessRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.endReason << "\n" << screenDump(run.snap("end"));
    EXPECT_EQ(eventDetails(run, "shell"), std::vector<std::string>{"exit"});
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back().event, "shell");
}

TEST(BossKeyWithAKeyMenuKey, EndsTheProgramWhereverTheyMeet) {
    struct Case {
        const char* where;
        std::string script;  // then an OK for a key menu and F1 again, in case F1 failed
    };
    const Case cases[] = {
        {"F11 then F1 in a name", kToTheNames + "type An\nkey F11 F1\ntype na\nkey Enter\nkey Enter\nkey F1\n"},
        {"F1 then F11 in a name", kToTheNames + "type An\nkey F1 F11\ntype na\nkey Enter\nkey Enter\nkey F1\n"},
        {"F12 then F1 in a name", kToTheNames + "type Anna\nkey F12 F1 Enter\nkey Enter\nkey F1\n"},
        {"all three in the score maximum",
         kToTheNames + "type Blue\nkey Enter\ntype Red\nkey Enter\ntype 3\nkey F12 F11 F1 Enter\nkey Enter\nkey F1\n"},
        {"F11 then F1 while aiming", kToTheRounds + "key w F11 F1\nkey Enter\nkey F1\n"},
        {"F1 then F12 while aiming", kToTheRounds + "key w F1 F12\nkey Enter\nkey F1\n"},
        {"F12 then F1 in the fire tune", kToTheRoundsWithSound + kFire + "wait 1.2\nkey F12 F1\nkey Enter\nkey F1\n"},
        {"F1 then F11 in the confirm tune", kToTheRoundsWithSound + "key Space F1 F11\nkey Enter\nkey F1\n"},
        {"F12 then F1 in flight", kToTheRounds + kFire + "wait 1.5\nkey F12 F1\nkey Enter\nkey F1\n"},
        {"F1 then F12 in flight", kToTheRounds + kFire + "wait 1.5\nkey F1 F12\nkey Enter\nkey F1\n"},
        {"F11 then F1 in flight", kToTheRounds + kFire + "wait 1.5\nkey F11 F1\nkey Enter\nkey F1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const HeadlessRun run = runHeadless(c.script);
        // Before the fix: the menu opened, its OK restarted the rounds and F1
        // stayed dead, so the script ran out (exit 3).
        expectTheBossKeyEndedIt(run);
    }
}

// Both pressed within one pass of the window's events: at the step boundary
// that finds them, F1 acts first and nothing else runs after it.
TEST(BossKeyWithAKeyMenuKey, PendingAtOneBoundaryF1GoesFirstAndAlone) {
    const std::vector<std::vector<char>> orders = {
        {scan::F11, scan::F1}, {scan::F1, scan::F11}, {scan::F12, scan::F1},
        {scan::F1, scan::F12}, {scan::F11, scan::F12, scan::F1}, {scan::F12, scan::F1, scan::F11},
    };
    for (const std::vector<char>& order : orders) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(order.begin(), order.end())));
        const HeadlessRun run = runHeadless("key Enter\nkey F1\n", {}, [&] {
            armHotKeys();
            for (char scanCode : order) deliverKey(extendedKey(scanCode));
            pollHotKeys();
            ADD_FAILURE() << "the program went on after F1";
        });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(eventDetails(run, "shell"), std::vector<std::string>{"exit"});
        EXPECT_EQ(run.count("mode"), 0) << "no key menu was shown";
    }
}

// The boss key leaves nothing behind: a second game in the same process
// still opens the key menu with F11.
TEST(BossKeyWithAKeyMenuKey, TheNextGameInTheProcessStillOpensTheMenu) {
    runHeadless(kToTheNames + "type An\nkey F11 F1\ntype na\nkey Enter\n");
    const HeadlessRun run = runHeadless(kToTheRounds + "key F11\nwait 1\nsnap menu\nkey Enter\nwait 2\nkey F1\n");
    EXPECT_TRUE(findText(run.snap("menu"), "Spieler 1: Blue")) << screenDump(run.snap("menu"));
    expectTheBossKeyEndedIt(run);
}

}  // namespace
