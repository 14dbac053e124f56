/*
 * Checks that freshly made room codes pass the validity check and don't repeat, then tries that
 * check on hand-written strings.
 */
#include "net/room_code.h"

#include <gtest/gtest.h>

#include <set>

namespace net {
namespace {

TEST(RoomCode, FreshCodesAreRoomCodesAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::optional<std::string> code = makeRoomCode();
        ASSERT_TRUE(code);
        EXPECT_TRUE(isRoomCode(*code)) << *code;
        seen.insert(*code);
    }
    // A set drops duplicates, so a single repeated code would leave 99 here.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(RoomCode, OnlyTwentyTwoUrlSafeCharactersAreARoomCode) {
    struct Case {
        std::string code;
        bool ok;
    } cases[] = {
        {"AAAAAAAAAAAAAAAAAAAAAA", true},
        {"az09-_AZaz09-_AZaz09-_", true},
        {"AAAAAAAAAAAAAAAAAAAAA", false},
        {"AAAAAAAAAAAAAAAAAAAAAAA", false},
        {"AAAAAAAAAAAAAAAAAAAAA/", false},
        {"AAAAAAAAAAAAAAAAAAAAA=", false},
        {"AAAAAAAAAAAAAAAAAAAAA.", false},
        {"", false},
    };
    // Rejected rows are empty, too short, too long, or of full length with one wrong last
    // character.
    for (const Case& c : cases) EXPECT_EQ(isRoomCode(c.code), c.ok) << c.code;
}

}  // namespace
}  // namespace net
