#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/hot_keys.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"

namespace {

std::string keyOf(HotKey key) {
    switch (key) {
        case HotKey::F1: return extendedKey(scan::F1);
        case HotKey::F11: return extendedKey(scan::F11);
        case HotKey::F12: return extendedKey(scan::F12);
    }
    return "";
}

const char* nameOf(HotKey key) {
    switch (key) {
        case HotKey::F1: return "F1";
        case HotKey::F11: return "F11";
        case HotKey::F12: return "F12";
    }
    return "";
}

// Handlers write what they do into a log: "F11(" when one starts and ")" when it returns.
struct HotKeyTrapTest : ::testing::Test {
    HeadlessBackend headless;
    std::string log;
    void SetUp() override { installBackend(&headless); }

    void press(HotKey key) { deliverKey(keyOf(key)); }
    // A handler that logs itself around body and does not arm its key again.
    void arm(HotKey key, std::function<void()> body = {}) {
        enableHotKey(key, [this, key, body] {
            log += nameOf(key);
            log += "(";
            if (body) body();
            log += ")";
        });
    }
};

TEST_F(HotKeyTrapTest, AnArmedKeyIsConsumedAndItsHandlerRunsAtTheNextPoll) {
    arm(HotKey::F1);
    press(HotKey::F1);
    EXPECT_EQ(bufferedKeys(), 0);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(log, "");
    pollHotKeys();
    EXPECT_EQ(log, "F1()");
    pollHotKeys();
    EXPECT_EQ(log, "F1()");  // one press, one run
}

TEST_F(HotKeyTrapTest, PendingKeysRunInTheOrderF1F11F12) {
    for (HotKey key : {HotKey::F12, HotKey::F11, HotKey::F1}) arm(key);
    for (HotKey key : {HotKey::F12, HotKey::F11, HotKey::F1}) press(key);
    pollHotKeys();
    EXPECT_EQ(log, "F1()F11()F12()");
}

TEST_F(HotKeyTrapTest, OwnKeyIsHeldWhileItsHandlerRunsAndActsOnceRearmed) {
    std::function<void()> handler;
    handler = [&] {
        log += "F12(";
        const bool first = log.size() == 4;
        if (first) {
            press(HotKey::F12);  // pressed again inside its own menu
            pollHotKeys();       // held: remembered, not run
            EXPECT_FALSE(keyWaiting());
            log += "armed";
        }
        enableHotKey(HotKey::F12, handler);  // the remembered press runs here
        log += ")";
    };
    enableHotKey(HotKey::F12, handler);
    press(HotKey::F12);
    pollHotKeys();
    EXPECT_EQ(log, "F12(armedF12())");  // the second menu opens inside the first
}

TEST_F(HotKeyTrapTest, OtherHotKeysStayLiveAndRunNestedInsideAHandler) {
    arm(HotKey::F11);
    arm(HotKey::F1);
    arm(HotKey::F12, [&] {
        press(HotKey::F11);
        pollHotKeys();
        press(HotKey::F1);
        pollHotKeys();
    });
    press(HotKey::F12);
    pollHotKeys();
    EXPECT_EQ(log, "F12(F11()F1())");
}

TEST_F(HotKeyTrapTest, AHandlerAbandonedByARestartLeavesItsKeyHeldForGood) {
    arm(HotKey::F11, [] { throw RoundRestart{}; });
    arm(HotKey::F12, [&] {
        press(HotKey::F11);
        pollHotKeys();  // F11 restarts the round on top of F12's menu
        log += "unreached";
    });
    press(HotKey::F12);
    EXPECT_THROW(pollHotKeys(), RoundRestart);
    EXPECT_EQ(log, "F12(F11(");

    // Both abandoned handlers never armed their keys again: presses are
    // remembered but never acted on, and they wake no wait.
    log.clear();
    press(HotKey::F12);
    press(HotKey::F11);
    pollHotKeys();
    EXPECT_EQ(log, "");
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(bufferedKeys(), 0);

    // F1 was never run, so it is still live.
    arm(HotKey::F1);
    press(HotKey::F1);
    pollHotKeys();
    EXPECT_EQ(log, "F1()");
}

TEST_F(HotKeyTrapTest, RearmingAHeldKeyReleasesThePressRememberedMeanwhile) {
    arm(HotKey::F11, [&] { press(HotKey::F11); });
    press(HotKey::F11);
    pollHotKeys();
    EXPECT_EQ(log, "F11()");  // returned without arming: held, its second press waits
    arm(HotKey::F11);
    EXPECT_EQ(log, "F11()F11()");  // enableHotKey services it as it returns
}

TEST_F(HotKeyTrapTest, DisarmingMakesTheKeyAnOrdinaryKeyAgain) {
    arm(HotKey::F1);
    press(HotKey::F1);
    enableHotKey(HotKey::F1, HotKeyHandler{});  // the poll before disarming still runs it
    EXPECT_EQ(log, "F1()");
    press(HotKey::F1);
    EXPECT_EQ(inkey(), keyOf(HotKey::F1));
    EXPECT_EQ(log, "F1()");
}

TEST_F(HotKeyTrapTest, APressBufferedBeforeArmingIsTrappedWhenTheKeyIsArmed) {
    press(HotKey::F11);  // not armed yet: an ordinary key
    deliverKey("a");
    EXPECT_EQ(bufferedKeys(), 2);
    arm(HotKey::F11);
    EXPECT_EQ(log, "F11()");
    EXPECT_EQ(bufferedKeys(), 1);
    EXPECT_EQ(inkey(), "a");
}

TEST_F(HotKeyTrapTest, ArmedHotKeysAreNeverReturnedByInkey) {
    arm(HotKey::F1);
    headless.addKey(keyOf(HotKey::F1));
    headless.addKey("a");
    EXPECT_EQ(inkey(), "");  // the wait ends on F1, which runs before inkey returns
    EXPECT_EQ(log, "F1()");
    EXPECT_EQ(inkey(), "a");
}

// Every console operation services hot keys before it acts.
TEST_F(HotKeyTrapTest, ConsoleOperationsServiceHotKeysFirst) {
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Case> cases{
        {"inkey", [] { deliverKey("k"); inkey(); }},
        {"sleepFor", [] { sleepFor(0.5); }},
        {"timerSeconds", [] { timerSeconds(); }},
        {"randomize", [] { randomize(1); }},
        {"rnd", [] { rnd(); }},
        {"beep", [] { beep(); }},
        {"playMusic", [] { playMusic("c"); }},
        {"shellCommand", [] { shellCommand("true"); }},
        {"enableHotKey", [] { enableHotKey(HotKey::F11, [] {}); }},
    };
    for (const Case& c : cases) {
        HeadlessBackend fresh;
        installBackend(&fresh);
        double ranAt = -1;
        enableHotKey(HotKey::F1, [&] { ranAt = fresh.now(); });
        press(HotKey::F1);
        c.call();
        EXPECT_EQ(ranAt, 0.0) << c.name;
    }
    installBackend(&headless);
}

TEST_F(HotKeyTrapTest, EndProgramServicesHotKeysAndThenEnds) {
    arm(HotKey::F11);
    press(HotKey::F11);
    try {
        endProgram();
        FAIL() << "endProgram returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.reason, "endProgram");
    }
    EXPECT_EQ(log, "F11()");
}

TEST_F(HotKeyTrapTest, HotKeysDuringLineInputActOnlyAfterItReturns) {
    std::string lineWhenRun = "not run";
    std::string line;
    enableHotKey(HotKey::F1, [&] { lineWhenRun = line; log += "F1"; });
    headless.addWait(1);
    headless.addKey("a");
    headless.addWait(1);
    headless.addKey(keyOf(HotKey::F1));
    headless.addWait(1);
    headless.addKey("b");
    headless.addWait(1);
    headless.addKey(std::string(1, kEnter));
    line = inputLine();
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(log, "F1");
    EXPECT_EQ(lineWhenRun, "");  // ran inside inputLine's last service, before the line came back
    EXPECT_EQ(headless.now(), 4.0);
}

TEST_F(HotKeyTrapTest, HotKeysDuringMusicActWhenItHasFinished) {
    double ranAt = -1;
    enableHotKey(HotKey::F12, [&] { ranAt = headless.now(); });
    headless.addWait(0.1);
    headless.addKey(keyOf(HotKey::F12));
    playMusic("l4c");  // half a second
    EXPECT_DOUBLE_EQ(ranAt, 0.5);
}

TEST_F(HotKeyTrapTest, AnArmedHotKeyEndsSleepForAndRunsBeforeItReturns) {
    double ranAt = -1;
    enableHotKey(HotKey::F1, [&] { ranAt = headless.now(); });
    headless.addWait(1.5);
    headless.addKey(keyOf(HotKey::F1));
    sleepFor(10);
    EXPECT_EQ(ranAt, 1.5);
    EXPECT_EQ(headless.now(), 1.5);
}

TEST_F(HotKeyTrapTest, AHeldHotKeyDoesNotEndSleepFor) {
    double sleptUntil = -1;
    arm(HotKey::F11, [&] {
        sleepFor(5);  // the menu key is pressed again at 2 s: held, so the wait goes on
        sleptUntil = headless.now();
    });
    headless.addWait(1);
    headless.addKey(keyOf(HotKey::F11));
    headless.addWait(1);
    headless.addKey(keyOf(HotKey::F11));
    sleepFor(0);
    EXPECT_EQ(sleptUntil, 6.0);
    EXPECT_EQ(log, "F11()");
}

}  // namespace
