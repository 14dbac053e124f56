// The computer player in whole matches on the headless driver: a scripted
// person plays blue, the computer red (or both sides are computers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "support/headless_test.h"

namespace {

constexpr double kClock = 45000;

// Blue's setup: the title, no sound, a name, then (once the computer has typed
// its name) the score maximum and blue's own key menu.
std::string personSetup(int scoreMaximum = 3) {
    return "key x\nkey n\ntype Anna\nkey Enter\nwait 5\ntype " + std::to_string(scoreMaximum) +
           "\nkey Enter\nwait 1\nkey Enter\n";
}

// Blue confirms at angle 0 and speed 0 every round: its shell drops at its own
// gun and never hits.
std::string neverHittingRounds(int rounds) {
    std::string script = "wait 5\n";
    for (int r = 1; r <= rounds; ++r) script += "snap r" + std::to_string(r) + "\nkey Space\nwait 12\n";
    return script;
}

HeadlessOptions againstRed(int level, std::uint64_t seed = 11, double clock = kClock) {
    HeadlessOptions options;
    options.clock = clock;
    options.computers.push_back({Right, level, seed, false});
    return options;
}

std::set<std::string> keysOf(const KeyBindings& bindings) {
    std::set<std::string> keys;
    for (int k = 1; k <= 6; ++k) keys.insert(std::string(1, bindings[k][1]));
    return keys;
}

// When the battle screen first showed.
double battleStart(const HeadlessRun& run) {
    for (const auto& e : run.events)
        if (e.event == "mode" && e.detail == "BattleScreen") return e.t;
    return 1e9;
}

// Its keys in a battle are its six; before that only its name and Enter.
void expectOnlyItsOwnKeys(const std::vector<TimedKey>& typed, const KeyBindings& bindings, double battleFrom) {
    const std::set<std::string> own = keysOf(bindings);
    const std::string name = std::string(kComputerName) + "\r";
    for (const TimedKey& k : typed) {
        if (k.time >= battleFrom) EXPECT_TRUE(own.count(k.key)) << "key " << k.key << " at " << k.time;
        else EXPECT_NE(name.find(k.key), std::string::npos) << "key " << k.key << " at " << k.time;
    }
}

TEST(ComputerPlayer, FiresAtEveryLevelAndTheMatchGoesOn) {
    for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const HeadlessRun run = runHeadless(personSetup(9) + neverHittingRounds(6), againstRed(level));
        EXPECT_EQ(run.exitCode, 3);  // the person's script ran out, the match went on
        EXPECT_EQ(run.snap("r1").state.playerName[Right], kComputerName);
        for (const char* name : {"r2", "r4", "r6"}) {
            const GameState& s = run.snap(name).state;
            EXPECT_GE(s.aimAngle[Right], 5) << name;  // the degrees it fired last round
            EXPECT_LE(s.aimAngle[Right], 85) << name;
            EXPECT_GT(s.speed[Right], 0) << name;
            EXPECT_EQ(s.won[Right], 0);
        }
        ASSERT_EQ(run.computerKeys.size(), 1u);
        expectOnlyItsOwnKeys(run.computerKeys[0], run.snap("r1").state.keyBindings[Right], battleStart(run));
    }
}

TEST(ComputerPlayer, LevelFiveHitsWithinThreeShotsOnEachSeededField) {
    for (int field = 0; field < 6; ++field) {
        const double clock = 1000 + 4321.5 * field;
        const HeadlessRun run = runHeadless(personSetup(9) + neverHittingRounds(4), againstRed(5, 3, clock));
        EXPECT_GE(run.snap("r4").state.score[Right], 1) << "clock " << clock;
    }
}

TEST(ComputerPlayer, FollowsARebindingOfItsKeys) {
    // Early in the second round the person opens red's key menu (F12) and
    // makes "t" its field toggle.
    const std::string script = personSetup(9) + "wait 5\nkey Space\nwait 12\nwait 0.5\nkey F12\nwait 1\nkey t\nkey Enter\nwait 3\n" +
                               neverHittingRounds(3);
    const HeadlessRun run = runHeadless(script, againstRed(3));
    const GameState& after = run.snap("r3").state;
    ASSERT_EQ(after.keyBindings[Right][1][1], 't');
    const double rebound = run.snap("r1").time;  // the menu was done by the next round's first key
    bool toggledWithT = false;
    for (const TimedKey& k : run.computerKeys[0]) {
        if (k.time < rebound) continue;
        EXPECT_NE(k.key, "5") << "the old toggle at " << k.time;
        toggledWithT |= k.key == "t";
    }
    EXPECT_TRUE(toggledWithT);
    expectOnlyItsOwnKeys(std::vector<TimedKey>(std::find_if(run.computerKeys[0].begin(), run.computerKeys[0].end(),
                                                             [&](const TimedKey& k) { return k.time >= rebound; }),
                                                run.computerKeys[0].end()),
                         after.keyBindings[Right], 0);
}

TEST(ComputerPlayer, AimsAgainAfterARestartDuringItsAiming) {
    // F11 while red is still turning its gun: blue's menu, OK, the round
    // starts again with red's angle back at 0, and red aims and fires.
    const std::string script = personSetup(9) + "wait 3.5\nsnap aiming\nkey F11\nwait 1\nsnap menu\nkey Enter\nwait 3\n" +
                               neverHittingRounds(2);
    const HeadlessRun run = runHeadless(script, againstRed(4));
    const GameState& aiming = run.snap("aiming").state;
    EXPECT_EQ(aiming.ready[Right], 0);
    EXPECT_NE(aiming.shotAngle[Right], 0);  // it had begun to turn the gun
    EXPECT_EQ(run.snap("menu").screen.mode, TextScreen);
    const GameState& next = run.snap("r2").state;
    EXPECT_GE(next.aimAngle[Right], 5);  // fired in the restarted round
    EXPECT_GT(next.speed[Right], 0);
    const double restart = run.snap("menu").time;
    const auto after = std::count_if(run.computerKeys[0].begin(), run.computerKeys[0].end(),
                                     [&](const TimedKey& k) { return k.time > restart; });
    EXPECT_GT(after, 3);
}

// The same match from a script alone: the person's keys and the computer's,
// each at the moment it was typed.
std::string replayScript(const HeadlessRun& run) {
    std::vector<TimedKey> keys = run.scriptKeys;
    for (const auto& typed : run.computerKeys) keys.insert(keys.end(), typed.begin(), typed.end());
    std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.time < b.time; });
    std::string script;
    double last = 0;
    for (const TimedKey& k : keys) {
        char wait[64];
        std::snprintf(wait, sizeof wait, "wait %.17g\n", k.time - last);
        script += wait;
        last = k.time;
        std::string name = k.key;
        if (k.key == " ") name = "Space";
        else if (k.key == "\r") name = "Enter";
        else if (k.key.size() == 2 && k.key[0] == '\0' && k.key[1] == static_cast<char>(133)) name = "F11";
        else if (k.key.size() == 2 && k.key[0] == '\0' && k.key[1] == static_cast<char>(134)) name = "F12";
        script += "key " + name + "\n";
    }
    return script;
}

void expectSameRun(const HeadlessRun& a, const HeadlessRun& b) {
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].t, b.events[i].t) << i;
        EXPECT_EQ(a.events[i].detail, b.events[i].detail) << i;
    }
    EXPECT_EQ(a.endReason, b.endReason);
    EXPECT_EQ(a.endTime, b.endTime);
    const Snapshot& ea = a.snap("end");
    const Snapshot& eb = b.snap("end");
    EXPECT_EQ(ea.screen.pixels, eb.screen.pixels);
    EXPECT_EQ(ea.screen.cells, eb.screen.cells);
    EXPECT_EQ(ea.state.score, eb.state.score);
    EXPECT_EQ(ea.state.trackX[Right].entries, eb.state.trackX[Right].entries);
}

TEST(ComputerPlayer, AMatchWithItEqualsTheReplayOfTheKeysItTyped) {
    const HeadlessRun played = runHeadless(personSetup(2) + neverHittingRounds(8), againstRed(2, 5));
    const HeadlessRun replayed = runHeadless(replayScript(played), HeadlessOptions{kClock, 3600, {}});
    expectSameRun(played, replayed);
}

TEST(ComputerPlayer, TwoComputersPlayAWholeMatchByThemselves) {
    HeadlessOptions options;
    options.clock = kClock;
    options.computers = {{Left, 3, 1, true}, {Right, 3, 2, false}};
    const HeadlessRun run = runHeadless("key x\n", options);
    EXPECT_EQ(run.exitCode, 0);  // the end of the match, not the end of the script
    const GameState& end = run.snap("end").state;
    EXPECT_EQ(end.playerName[Left], kComputerName);
    EXPECT_EQ(end.scoreMaximum, 3);
    EXPECT_EQ(end.soundOn, 0);
    EXPECT_TRUE(end.won[Left] != 0 || end.won[Right] != 0);
    expectOnlyItsOwnKeys(run.computerKeys[1], end.keyBindings[Right], battleStart(run));

    // F1 still ends it at once, in the middle of the match.
    const HeadlessRun stopped = runHeadless("key x\nwait 25\nkey F1\n", options);
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_NEAR(stopped.endTime, 25, 1);
}

}  // namespace
