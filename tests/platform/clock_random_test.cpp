#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"

namespace {

constexpr double kTick = 65536.0 / 1193180.0;  // seconds of one PC timer tick

TEST(TimerTest, ReadsWholeTicksOfTheDay) {
    struct Case {
        double clock;  // seconds since midnight on the backend
        double expected;
    };
    const std::vector<Case> cases{
        {0, 0},
        {0.05, 0},                 // not yet one tick
        {kTick * 1.0001, kTick},   // one tick
        {1.0, 18 * kTick},         // 18 ticks, 0.98866 s
        {43200, 786520 * kTick},   // noon
        {86400, 0},                // midnight again
        {86401, 18 * kTick},
        {-1, 1573021 * kTick},     // a clock before midnight wraps into the day
    };
    for (const Case& c : cases) {
        HeadlessBackend headless(c.clock);
        installBackend(&headless);
        EXPECT_EQ(timerSeconds(), static_cast<float>(c.expected)) << c.clock;
    }
}

TEST(TimerTest, AdvancesAboutEighteenTimesASecond) {
    HeadlessBackend headless(1000);
    installBackend(&headless);
    int changes = 0;
    float last = timerSeconds();
    for (int step = 0; step < 1000; ++step) {
        sleepFor(0.01);
        const float now = timerSeconds();
        if (now != last) ++changes;
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_GE(changes, 181);  // 10 s at 18.2 ticks per second
    EXPECT_LE(changes, 183);
}

struct RandomTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override { installBackend(&headless); }
};

std::vector<float> draw(int n) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i) values.push_back(rnd());
    return values;
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
    randomize(43200.5);
    const std::vector<float> first = draw(50);
    randomize(43200.5);
    EXPECT_EQ(draw(50), first);
    randomize(43200.55);
    EXPECT_NE(draw(50), first);
    // A new game without randomize starts from the same fixed sequence.
    const std::vector<float> unseeded = [] {
        HeadlessBackend a;
        installBackend(&a);
        return draw(10);
    }();
    HeadlessBackend b;
    installBackend(&b);
    EXPECT_EQ(draw(10), unseeded);
    installBackend(&headless);
}

TEST_F(RandomTest, SequenceIsFixedOnEveryMachine) {
    // Headless runs are compared byte for byte across machines: the generator must not drift.
    randomize(12345);
    const std::vector<float> values = draw(3);
    const std::array<float, 3> expected{4381039, 7318920, 3551542};  // in 2^-24
    for (int i = 0; i < 3; ++i) EXPECT_EQ(values[i] * 16777216.0f, expected[i]) << i;
}

TEST_F(RandomTest, ValuesAreUniformInZeroToOne) {
    randomize(1);
    std::array<int, 10> buckets{};
    const int n = 100000;
    for (float v : draw(n)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        // Multiples of 2^-24, so scaling back gives a whole number.
        EXPECT_EQ(std::floor(v * 16777216.0f), v * 16777216.0f);
        ++buckets[static_cast<int>(v * 10)];
    }
    for (int count : buckets) {
        EXPECT_GT(count, n / 10 - 600);
        EXPECT_LT(count, n / 10 + 600);
    }
}

TEST(SleepTest, EndsEarlyOnAKeyThatStaysPending) {
    struct Case {
        double seconds;
        double keyAt;  // < 0: no key typed during the wait
        double endsAt;
    };
    const std::vector<Case> cases{
        {5, 1.5, 1.5},   // the key ends it
        {2, 3, 2},       // time is up first
        {0, 100, 100},   // 0 waits for a key only
        {-1, 7, 7},      // so does a negative length
        {0.25, -1, 0.25},
    };
    for (const Case& c : cases) {
        HeadlessBackend headless;
        installBackend(&headless);
        if (c.keyAt >= 0) {
            headless.addWait(c.keyAt);
            headless.addKey("k");
        }
        sleepFor(c.seconds);
        EXPECT_DOUBLE_EQ(headless.now(), c.endsAt) << c.seconds;
        if (c.keyAt >= 0 && c.keyAt <= c.endsAt) {
            EXPECT_EQ(bufferedKeys(), 1) << c.seconds;
            EXPECT_EQ(inkey(), "k");
        }
    }
}

TEST(SleepTest, AKeyPendingBeforeTheWaitDoesNotEndIt) {
    HeadlessBackend headless;
    installBackend(&headless);
    deliverKey("k");
    sleepFor(3);
    EXPECT_EQ(headless.now(), 3.0);
    // Waiting for a key with one pending still needs a new press.
    EXPECT_THROW(sleepFor(0), ProgramEnd);
    EXPECT_EQ(inkey(), "k");
}

}  // namespace
