/*
 * Checks how keys are encoded and how the console buffers them. Keys come in two ways: deliverKey
 * puts one into the buffer at once, while addKey and addWait script one that arrives only as the
 * console waits and the headless clock moves on. That is why several tests look at the clock to
 * tell a buffered key from one that was waited for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"

namespace {

struct KeyboardTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override { installBackend(&headless); }
};

TEST_F(KeyboardTest, ExtendedKeysAreNulFollowedByTheScanCode) {
    struct Case {
        char scanCode;
        std::string expected;
    };
    // The length 2 is needed: built from the literal alone, the string would end at the leading
    // NUL and be empty.
    const std::vector<Case> cases{
        {scan::Up, std::string("\0H", 2)},     {scan::Down, std::string("\0P", 2)},
        {scan::Left, std::string("\0K", 2)},   {scan::Right, std::string("\0M", 2)},
        {scan::F1, std::string("\0\x3B", 2)},  {scan::F10, std::string("\0\x44", 2)},
        {scan::F11, std::string("\0\x85", 2)}, {scan::F12, std::string("\0\x86", 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(extendedKey(c.scanCode), c.expected);
}

TEST_F(KeyboardTest, InkeyReturnsBufferedKeysInOrderWithoutWaiting) {
    const std::vector<std::string> typed{"a", std::string(1, kEnter), extendedKey(scan::Up), " ",
                                         std::string(1, '\x84'), extendedKey(scan::F1)};
    for (const std::string& key : typed) deliverKey(key);
    EXPECT_EQ(bufferedKeys(), static_cast<int>(typed.size()));
    // F1 is not armed here, so it is an ordinary extended key.
    for (const std::string& key : typed) EXPECT_EQ(inkey(), key);
    // A clock still at 0 shows that no call had to wait.
    EXPECT_EQ(headless.now(), 0.0);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyboardTest, AKeyTypedIntoAFullBufferIsDropped) {
    // One key more than fits. The letters expected below hold only for a buffer of 16 keys, so a
    // new kKeyBufferSize needs a new string there.
    for (int i = 0; i < kKeyBufferSize + 1; ++i) deliverKey(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(bufferedKeys(), kKeyBufferSize);
    std::string got;
    for (int i = 0; i < kKeyBufferSize; ++i) got += inkey();
    EXPECT_EQ(got, "abcdefghijklmnop");  // the 17th, "q", was lost
    // Room again: the next key is kept.
    deliverKey("z");
    EXPECT_EQ(inkey(), "z");
}

TEST_F(KeyboardTest, InkeyFindingNoKeyTakesTheOneThatArrivesMeanwhile) {
    headless.addWait(2.5);
    headless.addKey("x");
    // The buffer is empty at the call, so inkey waits and the clock goes to the key's time, 2.5.
    EXPECT_EQ(inkey(), "x");
    EXPECT_EQ(headless.now(), 2.5);
}

TEST_F(KeyboardTest, AnEmptyKeyIsNoKey) {
    deliverKey("");
    EXPECT_EQ(bufferedKeys(), 0);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyboardTest, InstallingABackendEmptiesTheBufferAndDisarmsHotKeys) {
    int runs = 0;
    enableHotKey(HotKey::F1, [&] { ++runs; });
    deliverKey("a");
    HeadlessBackend fresh;
    installBackend(&fresh);
    EXPECT_EQ(bufferedKeys(), 0);
    deliverKey(extendedKey(scan::F1));
    pollHotKeys();
    EXPECT_EQ(runs, 0);
    // Were F1 still armed, polling would have run the handler. Disarmed, the key stays in the
    // buffer as an ordinary one, and the "a" from before the change no longer stands ahead of it.
    EXPECT_EQ(inkey(), extendedKey(scan::F1));
}

}  // namespace
