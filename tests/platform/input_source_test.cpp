// Input sources and outputs plugged into the console, on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// The smallest input source: keys at fixed console times.
class TimedKeys : public InputSource {
public:
    explicit TimedKeys(std::vector<std::pair<double, std::string>> keys) : keys_(std::move(keys)) {}
    double nextKeyDue(double) override { return next_ < keys_.size() ? keys_[next_].first : kNever; }
    void pump(double now) override {
        while (next_ < keys_.size() && keys_[next_].first <= now) deliverKey(keys_[next_++].second);
    }

private:
    std::vector<std::pair<double, std::string>> keys_;
    std::size_t next_ = 0;
};

// The smallest output: what it was handed.
struct Recorder : Output {
    std::vector<std::string> log;
    std::vector<int> changedRows;  // of each frame
    void frame(const Frame& f) override {
        if (!f.changed) return;
        log.push_back("frame " + std::to_string(f.screen.width) + "x" + std::to_string(f.screen.height));
        int n = 0;
        for (bool changed : f.changedRows) n += changed;
        changedRows.push_back(n);
    }
    void sound(const Sound& s) override { log.push_back("sound " + std::string(s.text) + " at " + std::to_string(s.start)); }
    void modeChanged(ScreenMode mode) override { log.push_back(std::string("mode ") + screenModeName(mode)); }
};

class PluggedIn : public ::testing::Test {
protected:
    void SetUp() override { installBackend(&headless); }
    void TearDown() override { installBackend(nullptr); }
    HeadlessBackend headless;
};

std::string nextKey() {
    for (;;) {
        std::string key = inkey();
        if (!key.empty()) return key;
    }
}

TEST_F(PluggedIn, KeysOfASourceComeAtTheirTimesAndTheClockJumpsToThem) {
    TimedKeys keys({{1.5, "a"}, {4, "b"}});
    addInputSource(&keys);
    EXPECT_EQ(nextKey(), "a");
    EXPECT_DOUBLE_EQ(headless.now(), 1.5);
    EXPECT_EQ(nextKey(), "b");
    EXPECT_DOUBLE_EQ(headless.now(), 4);
    // Nothing more from anyone: the run ends as a script's does.
    EXPECT_THROW(nextKey(), ProgramEnd);
}

TEST_F(PluggedIn, ASourceAndTheScriptTakeTurnsByTime) {
    headless.addWait(2);
    headless.addKey("s");
    TimedKeys keys({{1, "x"}, {3, "y"}});
    addInputSource(&keys);
    std::string got;
    for (int i = 0; i < 3; ++i) got += nextKey();
    EXPECT_EQ(got, "xsy");
}

TEST_F(PluggedIn, ASourcesKeyEndsASleepButNotMusic) {
    TimedKeys keys({{0.5, "k"}, {1.25, "m"}});
    addInputSource(&keys);
    sleepFor(5);
    EXPECT_DOUBLE_EQ(headless.now(), 0.5);
    EXPECT_EQ(inkey(), "k");
    playMusic("l1 p");  // two seconds of rest
    EXPECT_DOUBLE_EQ(headless.now(), 2.5);
    EXPECT_EQ(inkey(), "m");  // typed meanwhile, and kept
}

TEST_F(PluggedIn, ASourcesHotKeyGoesThroughTheTrap) {
    int ran = 0;
    enableHotKey(HotKey::F11, [&] { ++ran; });
    TimedKeys keys({{1, extendedKey(scan::F11)}, {2, "z"}});
    addInputSource(&keys);
    EXPECT_EQ(nextKey(), "z");
    EXPECT_EQ(ran, 1);
}

TEST_F(PluggedIn, AnOutputGetsEveryChangedFrameEverySoundAndEveryMode) {
    Recorder recorder;
    addOutput(&recorder);
    headless.addKey("a");
    setScreenMode(BattleScreen);  // the first drawing: presented at once
    fillBox(0, 0, 639, 13, 4);    // the first 14 rows
    EXPECT_EQ(inkey(), "a");      // presents, then waits and the key comes
    sleepFor(0.1);                // presents again: nothing changed, no frame
    beep();
    removeOutput(&recorder);
    beep();
    const std::vector<std::string> want{"mode BattleScreen", "frame 640x350", "frame 640x350", "sound  at 0.100000"};
    EXPECT_EQ(recorder.log, want);
    EXPECT_EQ(recorder.changedRows, (std::vector<int>{350, 14}));  // a new size: every row
}

TEST_F(PluggedIn, OnlyTheRowsThatChangedAreMarked) {
    Recorder recorder;
    setScreenMode(TitleScreen);
    sleepFor(0.1);
    addOutput(&recorder);
    fillBox(0, 10, 639, 12, 4);
    sleepFor(0.1);
    ASSERT_EQ(recorder.changedRows.size(), 1u);
    EXPECT_EQ(recorder.changedRows[0], 3);
}

TEST_F(PluggedIn, InstallingABackendForgetsSourcesAndOutputs) {
    Recorder recorder;
    TimedKeys keys({{1, "a"}});
    addOutput(&recorder);
    addInputSource(&keys);
    HeadlessBackend fresh;
    installBackend(&fresh);
    setScreenMode(BattleScreen);
    EXPECT_THROW(nextKey(), ProgramEnd);
    EXPECT_TRUE(recorder.log.empty());
}

// The key filter: each key is put to it with the source that types it.
class Filtered : public PluggedIn {
protected:
    void SetUp() override {
        PluggedIn::SetUp();
        setKeyFilter([this](const InputSource* from, std::string_view key) {
            seen.emplace_back(from, std::string(key));
            return key.find('-') == std::string_view::npos;  // "-" marks a key to refuse
        });
    }
    std::vector<std::pair<const InputSource*, std::string>> seen;
};

TEST_F(Filtered, EachKeyIsJudgedWithItsSourceAndOnlyPassedKeysArrive) {
    headless.addWait(2);
    headless.addKey("s");
    headless.addKey("-");
    headless.addKey("t");
    TimedKeys keys({{1, "x"}, {1, "-"}, {3, "y"}});
    addInputSource(&keys);
    std::string got;
    for (int i = 0; i < 4; ++i) got += nextKey();
    EXPECT_EQ(got, "xsty");
    // A passed key is judged again, with the same source, as the game takes it.
    const std::vector<std::pair<const InputSource*, std::string>> want{
        {&keys, "x"},  {&keys, "-"},   {&keys, "x"},   {nullptr, "s"}, {nullptr, "s"},
        {nullptr, "-"}, {nullptr, "t"}, {nullptr, "t"}, {&keys, "y"},   {&keys, "y"}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(refusedKeys(), 2u);
}

TEST_F(Filtered, ARefusedKeyEndsNoSleepAndIsNoPress) {
    TimedKeys keys({{1, "-"}, {3, "k"}});
    addInputSource(&keys);
    const std::uint64_t presses = keyPresses();
    sleepFor(5);
    EXPECT_DOUBLE_EQ(headless.now(), 3);
    EXPECT_EQ(keyPresses(), presses + 1);
    EXPECT_EQ(inkey(), "k");
}

TEST_F(Filtered, ARefusedScriptKeyEndsNoSleepEither) {
    headless.addWait(1);
    headless.addKey("-");
    headless.addWait(1);
    headless.addKey("k");
    sleepFor(5);
    EXPECT_DOUBLE_EQ(headless.now(), 2);
    EXPECT_EQ(inkey(), "k");
}

TEST_F(Filtered, ARefusedHotKeyIsNeitherRememberedNorRun) {
    int ran = 0;
    enableHotKey(HotKey::F12, [&] { ++ran; });
    setKeyFilter([](const InputSource* from, std::string_view key) { return from != nullptr || key != extendedKey(scan::F12); });
    headless.addKey(extendedKey(scan::F12));
    headless.addKey("a");
    TimedKeys keys({{5, extendedKey(scan::F12)}, {6, "b"}});
    addInputSource(&keys);
    EXPECT_EQ(nextKey(), "a");
    EXPECT_FALSE(hotKeyWaiting());
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(nextKey(), "b");
    EXPECT_EQ(ran, 1);
}

TEST_F(Filtered, ARefusedKeyDuringMusicHoldsBackNoKeyAfterIt) {
    // A trapped hot key holds the script's next keys back until the music
    // ends; a refused key is no hot key.
    std::vector<double> typedAt;
    headless.onKey = [&](const std::string&) { typedAt.push_back(headless.now()); };
    headless.addWait(0.5);
    headless.addKey("-");
    headless.addWait(0.5);
    headless.addKey("m");
    playMusic("l1 p");  // two seconds of rest
    EXPECT_EQ(typedAt, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(inkey(), "m");
}

// The game's screen may change between a key's coming and its reading: a
// menu that only the source may type in opens, say.
TEST_F(Filtered, ABufferedKeyIsJudgedAgainWhenTheGameTakesIt) {
    bool everyone = true;
    TimedKeys keys({{1, "y"}});
    setKeyFilter([&](const InputSource* from, std::string_view) { return everyone || from == &keys; });
    deliverKey("a");
    deliverKeyFrom(&keys, "k");
    deliverKey("b");
    const std::uint64_t presses = keyPresses();
    addInputSource(&keys);
    everyone = false;
    EXPECT_EQ(inkey(), "k");
    // Only "b" is left, which may not be taken: inkey waits for a key that may.
    EXPECT_EQ(inkey(), "y");
    EXPECT_DOUBLE_EQ(headless.now(), 1);
    EXPECT_EQ(refusedKeys(), 2u);
    EXPECT_EQ(keyPresses(), presses + 1);
}

TEST_F(Filtered, AHotKeyArmedAfterItCameIsJudgedThen) {
    for (const bool passes : {false, true}) {
        installBackend(&headless);
        bool open = true;
        setKeyFilter([&](const InputSource*, std::string_view) { return open; });
        deliverKey(extendedKey(scan::F12));
        open = passes;
        int ran = 0;
        enableHotKey(HotKey::F12, [&] { ++ran; });
        pollHotKeys();
        EXPECT_EQ(ran, passes ? 1 : 0) << passes;
        EXPECT_EQ(refusedKeys(), passes ? 0u : 1u) << passes;
        EXPECT_EQ(bufferedKeys(), 0) << passes;
    }
}

TEST_F(Filtered, ClearingOrANewBackendLetsEveryKeyPass) {
    clearKeyFilter();
    deliverKey("-");
    EXPECT_EQ(inkey(), "-");
    setKeyFilter([](const InputSource*, std::string_view) { return false; });
    HeadlessBackend fresh;
    installBackend(&fresh);
    deliverKey("-");
    EXPECT_EQ(inkey(), "-");
    EXPECT_EQ(refusedKeys(), 0u);
}

}  // namespace
