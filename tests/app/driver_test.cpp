/*
 * Runs small programs against a key script on a simulated clock and checks when keys arrive, when
 * snapshots are taken and how a run ends. Most tests pass runHeadless a lambda in place of the
 * game; two leave it out and play the game itself. Waiting is what lets keys in and moves time, so
 * each expected time can be worked out from the script and compared exactly. What the program saw
 * comes out through captured variables, and the rest through the HeadlessRun: exit code, end
 * reason, snapshots and events. endProgram does not return to the lambda, so a value must be
 * stored before it is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/headless/script.h"
#include "app/headless/snapshot.h"
#include "support/headless_test.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/internal.h"
#include "platform/keyboard.h"

namespace {
// Simulated seconds within the current run: 0 until a wait moves it.
double now() { return backend().now(); }

// A wait that no key can cut short, as music is.
void busyFor(double seconds) { playTones(SoundKind::Music, "busy", {{0, seconds}}); }
}  // namespace

TEST(HeadlessDelivery, KeyComesOnlyOnceTheProgramWaits) {
    // -1 is no possible count, so the check also fails if the lambda never ran.
    int bufferedAtStart = -1;
    std::string key;
    runHeadless("key a\n", {}, [&] {
        bufferedAtStart = bufferedKeys();
        key = inkey();  // finds none, so the key is typed now
        endProgram();
    });
    EXPECT_EQ(bufferedAtStart, 0);
    EXPECT_EQ(key, "a");
}

TEST(HeadlessDelivery, APendingKeyHoldsBackTheNext) {
    std::vector<int> buffered;
    std::vector<std::string> keys;
    runHeadless("key a b\n", {}, [&] {
        sleepFor(1);  // typed at once: ends the wait, and stays pending
        // The counts go 1, 1, 0. The sleep lets a in; the music is a wait too, but b stays out
        // while a is untaken. Taking a empties the buffer without typing b in the same call, and
        // the next waitForKey brings it.
        buffered.push_back(bufferedKeys());
        playMusic("p1");
        busyFor(1);
        buffered.push_back(bufferedKeys());
        keys.push_back(inkey());
        buffered.push_back(bufferedKeys());
        keys.push_back(waitForKey());
        endProgram();
    });
    EXPECT_EQ(buffered, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
}

TEST(HeadlessDelivery, DuringSleepTheNextKeyComesWhenDueEvenWithKeysPending) {
    std::vector<double> ends;
    runHeadless("key a\nwait 2\nkey b\n", {}, [&] {
        sleepFor(1);  // a ends it at once
        ends.push_back(backend().now());
        // A key already pending does not end a sleep, or this one would stop at 0. It takes a new
        // arrival, and unlike music a sleep lets one in beside the untaken a, hence two buffered
        // keys afterwards.
        sleepFor(5);  // a still pending; b, due at 2, ends it
        ends.push_back(backend().now());
        EXPECT_EQ(bufferedKeys(), 2);
        endProgram();
    });
    EXPECT_EQ(ends, (std::vector<double>{0, 2}));
}

TEST(HeadlessDelivery, APressedHotKeyHoldsBackTheNextKeyUntilItActs) {
    // Stays -1 if the hot key never acts, which tells that failure apart from a key typed too
    // early.
    int bufferedWhenItActs = -1;
    runHeadless("key F1 a\n", {}, [&] {
        enableHotKey(HotKey::F1, [&] {
            bufferedWhenItActs = bufferedKeys();
            endProgram();
        });
        // F1 is pressed during this wait but its handler has to wait for pollHotKeys. Until then
        // it counts as an untaken key, so a, though due at once, is not in the buffer when the
        // handler looks.
        busyFor(1);
        pollHotKeys();
    });
    EXPECT_EQ(bufferedWhenItActs, 0);
}

TEST(HeadlessDelivery, WaitsAddUpAndCountFromThePreviousKey) {
    std::vector<double> t;
    std::vector<std::string> keys;
    runHeadless("wait 1\nwait 2\nkey a\nwait 1\nkey b\nwait 1\nkey c\n", {}, [&] {
        keys.push_back(waitForKey());  // jumps to 1 + 2
        t.push_back(now());
        // Undisturbed, this would last until 5.5; b, due at 3 + 1 = 4, cuts it short. The next
        // key's wait then counts from 4, which puts c at 5, beyond the quarter second slept below
        // (4.25) but well within the ten seconds after it.
        sleepFor(2.5);  // b is due 1 after a: the sleep ends then
        t.push_back(now());
        keys.push_back(inkey());
        sleepFor(0.25);  // c is due at 5: this sleep runs out first
        t.push_back(now());
        sleepFor(10);
        t.push_back(now());
        keys.push_back(inkey());
        endProgram();
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t, (std::vector<double>{3, 4, 4.25, 5}));
}

TEST(HeadlessDelivery, AKeyDueWhileTheProgramIsBusyComesAtItsNextWait) {
    std::vector<double> t;
    std::vector<double> delivered;
    runHeadless("key a\nwait 1\nkey b\nwait 1\nkey c\n", {}, [&] {
        waitForKey();
        busyFor(3);  // b is typed at 1 during it; c waits for b to be taken
        // The music runs its full three seconds although b arrived at 1. By then c is overdue, so
        // the waitForKey below gets it without moving the clock, and both times are 3.
        t.push_back(now());
        EXPECT_EQ(inkey(), "b");
        EXPECT_EQ(waitForKey(), "c");  // due at 2, but time passes only while waiting
        t.push_back(now());
        endProgram();
    });
    EXPECT_EQ(t, (std::vector<double>{3, 3}));
}

TEST(HeadlessDelivery, NoTimePassesOutsideWaits) {
    double before = -1, after = -1;
    runHeadless("wait 50\nkey a\n", {}, [&] {
        before = now();
        // Output alone must cost no simulated time, however much of it there is; otherwise results
        // would depend on how much a program prints.
        for (int i = 0; i < 1000; ++i) printText("x");
        after = now();
        endProgram();
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
}

TEST(HeadlessDelivery, ClockStartsAtTheGivenTimeAndPassesMidnight) {
    std::vector<double> s;
    HeadlessOptions options;
    // Ten seconds before midnight: 86390 + 25 = 86415, and less the 86400 seconds of a day that
    // leaves 15.
    options.clock = 86390;
    runHeadless("wait 25\nkey a\n", options, [&] {
        s.push_back(backend().secondsSinceMidnight());
        waitForKey();
        s.push_back(backend().secondsSinceMidnight());
        endProgram();
    });
    EXPECT_EQ(s, (std::vector<double>{86390, 15}));
}

TEST(HeadlessDelivery, HotKeyDuringLineInputDoesNotHoldBackTheLine) {
    // F1 is remembered while the line is typed and acts as the input returns.
    const HeadlessRun run = runHeadless("key F1\ntype abc\nkey Enter\n", {}, [] {
        enableHotKey(HotKey::F1, [] { endProgram(); });
        inputLine();
        // Reached only if inputLine comes back without the handler having run, since endProgram
        // leaves the lambda from inside that call.
        FAIL() << "F1 did not act as the line input returned";
    });
    EXPECT_EQ(run.exitCode, 0);
    // The complete line on the screen shows that F1 did not cut the typing short, and that its
    // being unserved did not keep abc and Enter from being typed.
    EXPECT_EQ(rowText(run.snap("end"), 1), "abc");
}

TEST(HeadlessRunEnd, ExitCodesSayHowTheRunEnded) {
    // One row for each way a run can stop: 0 when the program ends itself or returns, 3 when it
    // waits for a key the script no longer has, 4 when time would pass maxTime. The limit itself
    // is still allowed: a sleep of 5 with a limit of 5 completes, while one of 7 is cut off at 5.
    // A key due at 10 under the same limit also stops the run at 5, not at 0 where the waiting
    // began.
    const struct {
        const char* what;
        const char* script;
        double maxTime;
        std::function<void()> program;
        int exitCode;
        const char* reason;
        double endTime;
    } cases[] = {
        {"endProgram", "wait 2\nkey a\n", 3600, [] { waitForKey(); endProgram(); }, 0, "endProgram", 2},
        {"program returns", "", 3600, [] { sleepFor(1); }, 0, "endProgram", 1},
        {"script runs out", "key a\n", 3600, [] { waitForKey(); sleepFor(3); waitForKey(); }, 3, "script", 3},
        {"waiting for a key with none", "", 3600, [] { sleepFor(0); }, 3, "script", 0},
        {"next key after max-time", "wait 10\nkey a\n", 5, [] { waitForKey(); }, 4, "max-time", 5},
        {"sleep past max-time", "", 5, [] { sleepFor(7); }, 4, "max-time", 5},
        {"music past max-time", "", 5, [] { busyFor(7); }, 4, "max-time", 5},
        {"sleep up to max-time", "", 5, [] { sleepFor(5); endProgram(); }, 0, "endProgram", 5},
    };
    for (const auto& c : cases) {
        HeadlessOptions options;
        options.maxTime = c.maxTime;
        const HeadlessRun run = runHeadless(c.script, options, c.program);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(run.endReason, c.reason) << c.what;
        EXPECT_EQ(run.endTime, c.endTime) << c.what;
        // Fatal on failure, because back() on an empty vector is undefined.
        ASSERT_FALSE(run.snaps.empty()) << c.what;
        EXPECT_EQ(run.snaps.back().name, "end") << c.what;
        // The closing snapshot comes last and carries the time of the end, so it can be used for
        // the final state whichever way the run stopped.
        EXPECT_EQ(run.snaps.back().time, c.endTime) << c.what;
    }
}

// The script is read as the program takes its keys, one key ahead: a bad
// line stops the run when it is reached, and one past the first key never
// typed is never read.
TEST(HeadlessRunEnd, BadLineStopsTheRunWhenItIsReached) {
    // Declared outside the lambda because a run that throws returns no HeadlessRun; this string is
    // all that is left of it.
    std::string taken;
    const auto takeKeys = [&] {
        enableHotKey(HotKey::F1, [] { endProgram(); });
        // Has no exit of its own: it is left through F1's endProgram or through the script error.
        for (;;) taken += waitForKey();
    };
    try {
        runHeadless("key a\nkey b\nkey Nope\n", {}, takeKeys);
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        // Script lines count from 1, so the third one is reported as 3.
        EXPECT_EQ(error.line, 3);
    }
    EXPECT_EQ(taken, "a");  // b was read with a typed, and Nope with b typed

    // takeKeys appends to the same string, which would otherwise hold "aa" after the second run.
    taken.clear();
    // Here b has been read ahead when F1 is typed, but F1 ends the program before b is typed, so
    // the line after it is never looked at.
    const HeadlessRun run = runHeadless("key a F1\nkey b\nkey Nope\n", {}, takeKeys);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(taken, "a");
}

TEST(HeadlessSnapshots, TakenWhenTheNextKeyWouldBeTypedAndTheRestAtTheEnd) {
    const HeadlessRun run = runHeadless("key a\nsnap afterA\nwait 2\nkey b\nsnap tail\n", {}, [] {
        waitForKey();
        printText("A");
        game.score[Left] = 5;
        // Ends at 0.5, too early for b, so nothing is taken here. A snapshot made right after
        // typing a would have time 0, an empty row and no score.
        sleepFor(0.5);
        waitForKey();  // b at 2: afterA is taken just before it
        printText("B");
        game.score[Left] = 6;
        waitForKey();  // none left: tail and end
    });
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_EQ(run.snaps[0].name, "afterA");
    EXPECT_EQ(run.snaps[0].time, 2);
    EXPECT_EQ(rowText(run.snaps[0], 1), "A");
    EXPECT_EQ(run.snaps[0].state.score[Left], 5);
    EXPECT_EQ(run.snaps[1].name, "tail");
    EXPECT_EQ(rowText(run.snaps[1], 1), "AB");
    EXPECT_EQ(run.snaps[1].state.score[Left], 6);
    EXPECT_EQ(run.snaps[2].name, "end");
    // The last waitForKey finds the script used up, which is exit code 3 even though snapshots
    // were still outstanding.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.hasSnap("tail"));
    EXPECT_FALSE(run.hasSnap("afterB"));
    // Asking for an unknown name throws; hasSnap is the way to ask without that.
    EXPECT_THROW(run.snap("afterB"), std::out_of_range);
}

// Up to the first key never typed; the script is not read past it.
TEST(HeadlessSnapshots, SnapshotsOfKeysNeverTypedAreTakenAtTheEnd) {
    const HeadlessRun run = runHeadless("snap x\nkey F1\nsnap y\nwait 5\nkey a\nsnap z\n", {}, [] {
        enableHotKey(HotKey::F1, [] { endProgram(); });
        // F1 is due at 0 and acts within this sleep, so the printing below is not reached.
        sleepFor(1);
        printText("never");
    });
    ASSERT_EQ(run.snaps.size(), 3u);
    // x belongs before F1 and y before a, the first key never typed. z comes after that key and
    // must be missing.
    const char* names[] = {"x", "y", "end"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.snaps[i].name, names[i]);
        // All are 0 because F1 ended the run before any time had passed, although y stands ahead
        // of a five-second wait.
        EXPECT_EQ(run.snaps[i].time, 0);
    }
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(findText(run.snap("end"), "never"));
}

TEST(HeadlessEvents, ModesSoundsAndCommandsAreRecordedWithTheirTimes) {
    const HeadlessRun run = runHeadless("", {}, [] {
        setScreenMode(BattleScreen);
        beep();
        playMusic("c");
        shellCommand("exit");
        setScreenMode(TextScreen);
        endProgram();
    });
    std::vector<std::string> kinds;
    for (const HeadlessBackend::Event& e : run.events) kinds.push_back(e.event);
    EXPECT_EQ(kinds, (std::vector<std::string>{"mode", "beep", "music", "shell", "mode"}));
    EXPECT_EQ(eventDetails(run, "mode"), (std::vector<std::string>{"BattleScreen", "TextScreen"}));
    EXPECT_EQ(eventDetails(run, "music"), std::vector<std::string>{"c"});
    EXPECT_EQ(eventDetails(run, "shell"), std::vector<std::string>{"exit"});
    EXPECT_EQ(eventTimes(run, "beep"), std::vector<double>{0});
    EXPECT_EQ(eventTimes(run, "music"), std::vector<double>{0.25});  // after the beep's quarter second
    // Just a lower bound: the shell command comes after the note, whose length is not spelled out
    // here.
    EXPECT_GT(eventTimes(run, "shell")[0], 0.25);
    EXPECT_EQ(run.count("mode"), 2);
    // The end is no entry in run.events; in the written file its line is added through
    // endEventJson.
    EXPECT_EQ(run.count("end"), 0);
}

TEST(HeadlessRuns, EachRunStartsFresh) {
    const HeadlessRun first = runHeadless("key a\n", {}, [] {
        setScreenMode(BattleScreen);
        printText("first");
        // Everything set here is global game or screen state that could leak into the next run in
        // the same process.
        game.score[Right] = 3;
        game.playerName[Left] = "Anna";
        waitForKey();
        sleepFor(9);
        endProgram();
    });
    // Makes sure the first run got through to its end and moved the clock, or the checks on the
    // second would prove little.
    ASSERT_EQ(first.endTime, 9);
    std::string pending = "?";
    const HeadlessRun second = runHeadless("", {}, [&] {
        pending = inkey();
    });
    const Snapshot& end = second.snap("end");
    EXPECT_EQ(end.state.score[Right], 0);
    EXPECT_EQ(end.state.playerName[Left], "");
    EXPECT_EQ(end.screen.mode, TextScreen);
    EXPECT_FALSE(findText(end, "first"));
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(second.endTime, 0);
    // With an empty script even inkey counts as waiting for a key that cannot come, so the run
    // ends there instead of by returning, which would give 0.
    EXPECT_EQ(second.exitCode, 3);
}

TEST(HeadlessDelivery, AHotKeyPressedDuringMusicHoldsBackTheNextKeyUntilItActs) {
    // Music only remembers the hot key; it acts at the first step boundary
    // after the music, and the key after it must not be typed before that.
    std::vector<double> actedAt;
    int bufferedWhenItActs = -1;
    runHeadless("key F12 a\n", {}, [&] {
        enableHotKey(HotKey::F12, [&] {
            actedAt.push_back(now());
            bufferedWhenItActs = bufferedKeys();
            endProgram();
        });
        for (int step = 0; step < 10; ++step) {
            playMusic("p64");  // a flight step's rest
            pollHotKeys();
        }
    });
    // One rest of 2/64 second: F12 acts at the first poll, not some steps later.
    EXPECT_EQ(actedAt, std::vector<double>{0.03125});
    EXPECT_EQ(bufferedWhenItActs, 0);
}

TEST(HeadlessDelivery, F12InFlightOpensTheMenuBeforeTheNextKeyIsTyped) {
    const std::string toTheRounds =
        "key x\nwait 3\nkey n\ntype Blue\nkey Enter\ntype Red\nkey Enter\ntype 3\nkey Enter\n"
        "wait 2\nkey Enter\nwait 2\nkey Enter\nwait 2\n";
    const HeadlessRun run =
        runHeadless(toTheRounds + "key a w w w w w Space 0\nwait 1.5\nkey F12\nsnap menu\nkey Enter\nwait 2\nkey F1\n");
    // Taken when the Enter after F12 would be typed. Were Enter typed before F12 had acted, this
    // would still show the battle screen.
    const Snapshot& menu = run.snap("menu");
    EXPECT_EQ(menu.screen.mode, TextScreen);
    EXPECT_TRUE(findText(menu, "Spieler 2: Red")) << screenDump(menu);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(HeadlessFiles, WrittenAsTheyHappenTheyHoldWhatTheRunHolds) {
    const std::string script =
        "wait 3\nkey x\nkey n\ntype Anna\nkey Enter\ntype Bert\nkey Enter\ntype 3\nkey Enter\nkey Enter\n"
        "snap menu2\nkey Enter\nkey d d w w\nkey 8 8 9\nkey Space 0\nwait 20\nsnap shot\nkey F1\n";
    const HeadlessRun run = runHeadless(script);
    const std::filesystem::path dir = std::filesystem::path(TOLMARK_BINARY_DIR) / "headless_files_test";
    // Files of an earlier test run must not pass for this run's output.
    std::filesystem::remove_all(dir);
    // The same script is played a second time, so the comparison also relies on two runs being
    // identical.
    EXPECT_EQ(runHeadlessToDir(script, {}, dir.string()), run.exitCode);

    std::string expected;
    for (const HeadlessBackend::Event& event : run.events) expected += eventJson(event) + "\n";
    expected += endEventJson(run.endTime, run.endReason) + "\n";
    // Binary, so that no line ending is translated before the byte comparison.
    std::ifstream events(dir / "events.jsonl", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(events), {}};
    EXPECT_EQ(written, expected);
    for (const Snapshot& snap : run.snaps) {
        std::ifstream json(dir / (snap.name + ".json"), std::ios::binary);
        // A missing file reads as an empty string and fails here under the snapshot's name.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(json), {}), snapshotJson(snap)) << snap.name;
    }
}
