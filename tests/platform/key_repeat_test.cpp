#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_repeat.h"
#include "platform/keyboard.h"

namespace {

// What happens to the keys at a moment: a press (with its text), a release,
// or the focus lost.
struct Action {
    double t;
    enum { Press, Release, FocusLost } what;
    std::string id;
    std::string text;
};

struct Typed {
    double t;
    std::string text;
};

struct KeyRepeatTest : ::testing::Test {
    HeadlessBackend headless;
    KeyRepeater repeater;
    void SetUp() override { installBackend(&headless); }

    // Runs the actions on a 1 ms beat up to `end`, the game taking every key
    // as soon as it is typed (unless busyUntil says it is away).
    std::vector<Typed> run(const std::vector<Action>& actions, double end, double busyUntil = -1) {
        std::vector<Typed> typed;
        std::size_t next = 0;
        for (int ms = 0; ms <= static_cast<int>(std::lround(end * 1000)); ++ms) {
            const double t = ms / 1000.0;
            for (; next < actions.size() && actions[next].t <= t + 1e-9; ++next) {
                const Action& a = actions[next];
                if (a.what == Action::Press) repeater.press(a.id, a.text, t);
                if (a.what == Action::Release) repeater.release(a.id);
                if (a.what == Action::FocusLost) repeater.releaseAll();
            }
            if (repeater.nextKeyDue(t) <= t) repeater.pump(t);
            if (t < busyUntil) continue;
            while (bufferedKeys() > 0) typed.push_back({t, inkey()});
        }
        return typed;
    }
};

int count(const std::vector<Typed>& typed, const std::string& text, double from = 0,
          double to = std::numeric_limits<double>::infinity()) {
    int n = 0;
    for (const Typed& k : typed)
        if (k.text == text && k.t >= from && k.t < to) ++n;
    return n;
}

TEST_F(KeyRepeatTest, AHeldKeyTypesOnceThenRepeatsAfterTheDelayAtTheRate) {
    const auto typed = run({{0, Action::Press, "KeyW", "w"}, {1.0, Action::Release, "KeyW", ""}}, 2.0);
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed[0].t, 0.0);
    EXPECT_EQ(count(typed, "w", 0.001, 0.5), 0);  // nothing during the delay
    EXPECT_EQ(count(typed, "w", 0.5, 0.501), 1);  // the first repeat right at it
    // 0.5 s of repeats at 30 a second, and nothing after the release.
    EXPECT_EQ(count(typed, "w", 0.5, 1.0), 15);
    EXPECT_EQ(count(typed, "w", 1.0), 0);
}

TEST_F(KeyRepeatTest, TwoKeysHeldAtOnceEachRepeatOnTheirOwn) {
    // Blue holds w, then red holds the keypad's 9: the second press takes
    // nothing from the first, and each stops with its own release.
    const auto typed = run({{0, Action::Press, "KeyW", "w"},
                            {0.2, Action::Press, "Numpad9", "9"},
                            {1.5, Action::Release, "KeyW", ""},
                            {2.2, Action::Release, "Numpad9", ""}},
                           3.0);
    EXPECT_EQ(count(typed, "w"), 1 + 30);  // 0.5..1.5 s
    EXPECT_EQ(count(typed, "9"), 1 + 45);  // 0.7..2.2 s
    EXPECT_EQ(count(typed, "w", 1.5), 0);
    EXPECT_EQ(count(typed, "9", 2.2), 0);
}

TEST_F(KeyRepeatTest, EachRepeatIsTheTextOfTheFirstPress) {
    // An umlaut as the layout gave it, an extended key, a key pressed again
    // with another text (shift held meanwhile).
    const std::string umlaut(1, '\x84');
    const auto typed = run({{0, Action::Press, "Quote", umlaut},
                            {0, Action::Press, "ArrowUp", extendedKey(scan::Up)},
                            {1.0, Action::Press, "KeyA", "a"},
                            {1.2, Action::Press, "KeyA", "A"}},
                           1.79);
    EXPECT_EQ(count(typed, umlaut), 1 + 39);  // 0.5..1.79 s
    EXPECT_EQ(count(typed, extendedKey(scan::Up)), 1 + 39);
    EXPECT_EQ(count(typed, "a"), 1);  // pressed again before its delay ran out
    EXPECT_EQ(count(typed, "A"), 1 + 3);  // 1.7..1.79 s
}

TEST_F(KeyRepeatTest, FocusLostStopsEveryRepeat) {
    const auto typed = run({{0, Action::Press, "KeyW", "w"},
                            {0, Action::Press, "KeyS", "s"},
                            {0.8, Action::FocusLost, "", ""},
                            {1.0, Action::Release, "KeyW", ""}},
                           2.0);
    EXPECT_EQ(count(typed, "w", 0.8), 0);
    EXPECT_EQ(count(typed, "s", 0.8), 0);
    EXPECT_FALSE(repeater.holding());
    EXPECT_EQ(repeater.nextKeyDue(2.0), std::numeric_limits<double>::infinity());
}

TEST_F(KeyRepeatTest, AGameBusyForAWhileFindsOneRepeatPerHeldKeyNotAPile) {
    // The game draws for two seconds while both keys are held.
    const auto typed = run({{0, Action::Press, "KeyW", "w"}, {0, Action::Press, "KeyS", "s"}}, 2.5, 2.0);
    EXPECT_EQ(count(typed, "w", 0, 2.001), 1);
    EXPECT_EQ(count(typed, "s", 0, 2.001), 1);
    // Then the beat goes on from there, 30 a second each.
    EXPECT_NEAR(count(typed, "w", 2.001), 15, 1);
    EXPECT_NEAR(count(typed, "s", 2.001), 15, 1);
}

TEST_F(KeyRepeatTest, AReleaseOfAKeyNotHeldOrAnEmptyPressChangesNothing) {
    repeater.release("KeyQ");
    repeater.press("ShiftLeft", "", 0);
    EXPECT_FALSE(repeater.holding());
    EXPECT_EQ(bufferedKeys(), 0);
}

TEST_F(KeyRepeatTest, UnusableTimingsBecomeTheUsualOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        RepeatTiming given;
        RepeatTiming expected;
    };
    const std::vector<Case> cases{
        {{0.25, 0.04}, {0.25, 0.04}},  // a system's own setting is kept
        {{0, 0.04}, {0, 0.04}},
        {{nan, nan}, {0.5, 1.0 / 30}},
        {{-1, 0}, {0.5, 1.0 / 30}},
        {{inf, -0.1}, {0.5, 1.0 / 30}},
        {{60, 100}, {0.5, 1.0 / 30}},
    };
    for (const Case& c : cases) {
        const RepeatTiming got = sanitizedTiming(c.given);
        EXPECT_EQ(got.delay, c.expected.delay);
        EXPECT_EQ(got.interval, c.expected.interval);
    }
}

// The console's own held keys, on a backend that tells its system's timing.
struct RepeatingBackend : HeadlessBackend {
    RepeatTiming keyRepeat() override { return {0.25, 0.1}; }
};

struct HeldKeysTest : ::testing::Test {
    RepeatingBackend backend;
    void SetUp() override { installBackend(&backend); }
    void TearDown() override { installBackend(nullptr); }
    std::string nextKey() {
        for (;;) {
            std::string key = inkey();
            if (!key.empty()) return key;
        }
    }
};

TEST_F(HeldKeysTest, AKeyHeldRepeatsThroughTheConsolesWaitsAtTheBackendsTiming) {
    const double start = backend.now();
    heldKeys().press("KeyW", "w", start);
    // Typed at once, then the waits end at each repeat: the clock jumps there.
    EXPECT_EQ(nextKey(), "w");
    EXPECT_EQ(backend.now(), start);
    EXPECT_EQ(nextKey(), "w");
    EXPECT_NEAR(backend.now(), start + 0.25, 1e-9);
    EXPECT_EQ(nextKey(), "w");
    EXPECT_NEAR(backend.now(), start + 0.35, 1e-9);
    // Released, nothing more comes: the run ends as a script's does.
    heldKeys().release("KeyW");
    EXPECT_THROW(nextKey(), ProgramEnd);
}

TEST_F(HeldKeysTest, ARepeatEndsASleepAsAPressDoes) {
    const double start = backend.now();
    heldKeys().press("Numpad9", "9", start);
    EXPECT_EQ(inkey(), "9");
    sleepFor(2);
    EXPECT_NEAR(backend.now(), start + 0.25, 1e-9);
    EXPECT_EQ(inkey(), "9");
}

TEST_F(HeldKeysTest, ANewBackendFindsNoKeyHeld) {
    heldKeys().press("KeyW", "w", backend.now());
    HeadlessBackend other;
    installBackend(&other);
    EXPECT_FALSE(heldKeys().holding());
    EXPECT_EQ(heldKeys().timing().delay, RepeatTiming{}.delay);
    EXPECT_EQ(bufferedKeys(), 0);
}

}  // namespace
