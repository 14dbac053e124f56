// tolmark.exe under wine as the host of a match over a relay that the test
// starts: it prints the invite, a headless guest joins with it, is welcomed
// as red and gets the host's title whole, and the host says "red has
// joined". An unreachable relay ends it with one line and status 1. Run by
// wine_host_test.sh, which sets up wine and the display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "net/websocket/relay_socket.h"
#include "support/headless_test.h"
#include "support/program_run.h"
#include "support/relay_guest.h"
#include "support/relay_process.h"

namespace {

// tolmark.exe under wine with these arguments.
std::vector<std::string> wine(std::vector<std::string> args) {
    const char* exe = std::getenv("EXE");
    args.insert(args.begin(), {"wine", exe ? exe : ""});
    return args;
}

}  // namespace

TEST(WineHost, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    ProgramRun host(wine({"--window", "--host", "--relay", "ws://127.0.0.1:" + std::to_string(port)}));
    ASSERT_EQ(host.exitStatus(60), 1);
    const auto lines = host.lines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(ws://127.0.0.1:" + std::to_string(port) + ")"), std::string::npos) << lines[0];
}

TEST(WineHost, GuestJoinsAsRedAndSeesTheTitle) {
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    const HeadlessRun expected = runHeadless("wait 3\nsnap title\nkey F1\n");
    const auto& title = expected.snap("title").screen;

    ProgramRun host(wine({"--window", "--host", "--relay", relay.url()}));
    const std::string invite = host.waitFor("guest\\.html#room=", 60);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(invite, m, std::regex("^Invite red with this link: http://127\\.0\\.0\\.1:" +
                                                        std::to_string(relay.port()) +
                                                        "/guest\\.html#room=([A-Za-z0-9_-]{22})$")))
        << invite << "\n" << ::testing::PrintToString(host.lines());
    const std::string room = m[1];

    RelayGuest red(*net::parseRelayAddress(relay.url()), room, 0x3ed);
    ASSERT_TRUE(red.socket);
    ASSERT_TRUE(red.until([&] { return red.session.welcomed() && red.session.screen().id != 0; }, 30));
    EXPECT_EQ(red.session.role(), net::Role::Red);
    EXPECT_NE(host.waitFor("^red has joined$", 20), "") << ::testing::PrintToString(host.lines());
    EXPECT_TRUE(red.until([&] { return red.session.screen().pixels == title.pixels; }, 30))
        << "the guest's picture is not the title";
    EXPECT_EQ(red.session.screen().width, title.width);
    EXPECT_EQ(red.session.screen().height, title.height);
    red.leave();
    EXPECT_NE(host.waitFor("^red has left$", 20), "");
}
