// The console's rules of time, on a backend whose clock the test moves: the
// present rule, the beat of sounds, how long a key wait lasts, and the
// frame presented before every wait.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// A real clock in miniature: time passes when the test says (drawing takes
// time) and in waits, which end at their deadline or recheck, or at a key.
class TestClock : public Backend {
public:
    double t = 10;
    struct Key {
        double at;
        std::string key;
    };
    std::vector<Key> keys;
    std::vector<Wait> waits;
    std::vector<double> frames;  // the times of frames handed over
    std::vector<double> starts;  // of sounds
    std::vector<std::string> order;

    double now() override { return t; }
    double secondsSinceMidnight() override { return t; }
    void takeInput(const Wait& wait) override {
        if (wait.kind == Waiting::Poll) return;
        waits.push_back(wait);
        order.push_back("wait");
        double until = std::min(wait.until, wait.recheck);
        if (!keys.empty() && keys.front().at <= until) {
            t = std::max(t, keys.front().at);
            deliverKey(keys.front().key);
            keys.erase(keys.begin());
            return;
        }
        if (std::isinf(until)) throw ProgramEnd{"no more keys"};
        t = std::max(t, until);
    }
    void frame(const Frame& f) override {
        if (!f.changed) return;
        frames.push_back(f.time);
        order.push_back("frame");
    }
    void sound(const Sound& s) override { starts.push_back(s.start); }
    int runShellCommand(std::string_view) override { return 0; }
};

class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        installBackend(&clock);
        setScreenMode(BattleScreen);
        sleepFor(1);  // a wait: the present rule counts from its end
        clock.frames.clear();
        clock.waits.clear();
        clock.order.clear();
    }
    void TearDown() override { installBackend(nullptr); }
    TestClock clock;
};

TEST_F(Timing, LongDrawingPresentsEvery16MillisecondsFromTheEndOfTheLastWait) {
    // 1 ms a drawing operation: frames at 16 ms after the wait, then every 16 ms.
    for (int i = 1; i <= 40; ++i) {
        clock.t += 0.001;
        fillBox(0, 0, 10, 10, i % 16);
    }
    ASSERT_EQ(clock.frames.size(), 2u);
    EXPECT_GE(clock.frames[0] - 11, 0.016);
    EXPECT_LT(clock.frames[0] - 11, 0.017);
    EXPECT_GE(clock.frames[1] - clock.frames[0], 0.016);
    EXPECT_LT(clock.frames[1] - clock.frames[0], 0.017);
}

TEST_F(Timing, AStepThatDrawsForLessIsShownOnceWholeAsItsRestBegins) {
    for (int step = 0; step < 5; ++step) {
        for (int i = 0; i < 10; ++i) {
            clock.t += 0.001;
            fillBox(0, 0, 10, 10, (step * 10 + i) % 16);
        }
        playMusic("p64");
    }
    EXPECT_EQ(clock.frames.size(), 5u);
}

TEST_F(Timing, EveryWaitIsPrecededByTheFrame) {
    fillBox(0, 0, 10, 10, 4);
    sleepFor(0.5);
    fillBox(0, 0, 10, 10, 5);
    beep();
    clock.keys.push_back({11.76, "a"});  // within the short wait after drawing
    fillBox(0, 0, 10, 10, 6);
    EXPECT_EQ(inkey(), "a");
    EXPECT_EQ(clock.order, (std::vector<std::string>{"frame", "wait", "frame", "wait", "frame", "wait"}));
}

TEST_F(Timing, RestsKeepTheirBeatUntilAWholeRestBehind) {
    const double rest = 2.0 / 64;
    playMusic("p64");
    double end = clock.starts.back() + rest;
    for (int step = 0; step < 3; ++step) {
        clock.t += 0.005;  // drawing made it 5 ms late: it follows on all the same
        playMusic("p64");
        EXPECT_DOUBLE_EQ(clock.starts.back(), end) << "step " << step;
        end += rest;
        EXPECT_DOUBLE_EQ(clock.t, end);
    }
    // A whole rest behind: the beat starts again from now, no catch-up.
    clock.t += 0.040;
    const double late = clock.t;
    playMusic("p64");
    EXPECT_DOUBLE_EQ(clock.starts.back(), late);
}

TEST_F(Timing, ATuneFollowsOnOnlyWhenAtMost4MillisecondsLate) {
    playMusic("l16 c");
    double end = clock.t;
    clock.t += 0.003;
    playMusic("l16 c");
    EXPECT_DOUBLE_EQ(clock.starts.back(), end);
    end = clock.t;
    clock.t += 0.006;
    playMusic("l16 c");
    EXPECT_DOUBLE_EQ(clock.starts.back(), end + 0.006);
}

TEST_F(Timing, TimeSpentWaitingIsNeverMadeUp) {
    playMusic("p64");
    sleepFor(0.01);  // a wait between, shorter than the rest
    const double now = clock.t;
    playMusic("p64");
    EXPECT_DOUBLE_EQ(clock.starts.back(), now);
}

TEST_F(Timing, AGameThatOnlyLooksForKeysWaitsUntilOneComes) {
    clock.keys.push_back({20, "a"});
    clock.keys.push_back({30, "b"});
    fillBox(0, 0, 10, 10, 4);
    // Right after drawing the wait is short, in case the game watches the clock.
    EXPECT_EQ(inkey(), "");
    ASSERT_EQ(clock.waits.size(), 1u);
    EXPECT_NEAR(clock.waits[0].recheck - 11, 0.030, 1e-9);
    // Then nothing but looking for keys: no recheck at all.
    EXPECT_EQ(inkey(), "a");
    EXPECT_EQ(clock.waits[1].recheck, kNever);
    EXPECT_EQ(clock.waits[1].until, kNever);
    // Reading the clock counts as more than looking for keys.
    timerSeconds();
    EXPECT_EQ(inkey(), "");
    EXPECT_EQ(clock.waits[2].until, kNever);
    EXPECT_NEAR(clock.waits[2].recheck - 20, 0.030, 1e-9);
}

TEST_F(Timing, LineInputComesBackForEachBlinkOfTheCursor) {
    clock.keys.push_back({11.6, "\r"});
    inputLine();
    // The cursor turns on or off every quarter second, each turn with its frame.
    ASSERT_EQ(clock.waits.size(), 3u);
    EXPECT_NEAR(clock.waits[0].recheck, 11.251, 1e-9);
    EXPECT_NEAR(clock.waits[1].recheck, 11.501, 1e-9);
    EXPECT_NEAR(clock.waits[2].recheck, 11.751, 1e-9);
    EXPECT_EQ(clock.frames.size(), 3u);
}

}  // namespace
