/*
 * Feeds argument lists to readCommandLine and checks the CommandLine that comes back: its action,
 * screen mode, computer side and level, and the host, join and relay settings. Most tests run a
 * table of cases through one loop and stream a text that tells which case failed. EXPECT checks
 * let the loop go on, so one run shows every failing case. A refused list must give
 * Action::Refuse, and its error must name the option or argument at fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/command_line/command_line.h"

using Action = CommandLine::Action;

namespace {

// --relay VALUE for a host, or --join VALUE alone.
CommandLine readRelayOption(const std::string& option, const std::string& value) {
    // A bad relay value needs --host beside it: --relay alone is refused anyway, so the case would
    // pass whatever the value was. --join goes alone because together with --host it is refused
    // for that reason.
    return readCommandLine(option == "--relay" ? std::vector<std::string>{"--host", option, value}
                                               : std::vector<std::string>{option, value});
}

}  // namespace

// Full screen is the default, and the screen mode is kept whatever the action: --window --help
// gives Help with fullScreen false.
TEST(CommandLine, ReadsTheOptions) {
    const struct {
        std::vector<std::string> args;
        Action action;
        bool fullScreen;
    } cases[] = {
        {{}, Action::Play, true},
        {{"--window"}, Action::Play, false},
        {{"--fullscreen"}, Action::Play, true},
        {{"--window", "--fullscreen"}, Action::Play, true},  // the last one wins
        {{"--fullscreen", "--window"}, Action::Play, false},
        {{"--help"}, Action::Help, true},
        {{"-h"}, Action::Help, true},
        {{"--version"}, Action::Version, true},
        {{"--window", "--help"}, Action::Help, false},
        {{"--version", "--help"}, Action::Help, true},
    };
    for (const auto& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        // front() on an empty vector is undefined, so the case without arguments needs its own
        // label.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " ...";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.fullScreen, c.fullScreen) << shown;
        EXPECT_TRUE(line.error.empty()) << shown;
    }
}

// A leading dash decides the wording: even a lone '-' is an unknown option, while 'match.txt' and
// the empty string are unexpected arguments. The quotes make an empty argument visible in the
// message.
TEST(CommandLine, RefusesAnythingElseInOneLineNamingIt) {
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--windowed"}, "unknown option '--windowed'"},
        {{"-w"}, "unknown option '-w'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},  // help does not hide the fault
        {{"--window=yes"}, "unknown option '--window=yes'"},
        {{"-"}, "unknown option '-'"},
        {{"match.txt"}, "unexpected argument 'match.txt'"},
        {{""}, "unexpected argument ''"},
    };
    for (const auto& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        EXPECT_EQ(line.action, Action::Refuse) << c.named;
        EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
        // The message must also point the user to --help, whatever was wrong.
        EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

// Levels run from 1 to 5 and default to 3, which is set even when no computer plays. Side and
// level are independent: --computer=2 --computer-side=both gives Both at level 2, and a bare
// --computer falls back to Red only if no side was chosen.
TEST(CommandLine, ReadsTheComputerOptions) {
    using Computer = CommandLine::Computer;
    const struct {
        std::vector<std::string> args;
        Computer computer;
        int level;
    } cases[] = {
        {{}, Computer::None, 3},
        {{"--computer"}, Computer::Red, 3},
        {{"--computer=1"}, Computer::Red, 1},
        {{"--computer=5"}, Computer::Red, 5},
        {{"--computer-side=blue"}, Computer::Blue, 3},  // the side alone brings it in
        {{"--computer=2", "--computer-side=both"}, Computer::Both, 2},
        {{"--computer-side=blue", "--computer"}, Computer::Blue, 3},  // --computer keeps a side chosen
        {{"--computer-side=blue", "--computer-side=red"}, Computer::Red, 3},
    };
    for (const auto& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " ...";
        EXPECT_EQ(line.action, Action::Play) << shown << ": " << line.error;
        EXPECT_EQ(line.computer, c.computer) << shown;
        EXPECT_EQ(line.computerLevel, c.level) << shown;
    }
    // 0 and 6 lie just outside the levels, 33 catches a reader that stops after one digit, and
    // Blue shows that sides are matched by case.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--computer=0"}, {"--computer=6"}, {"--computer=33"}, {"--computer="}, {"--computer=three"},
             {"--computer-side=green"}, {"--computer-side="}, {"--computer-side"}, {"--computer-side=Blue"}}) {
        const CommandLine line = readCommandLine(bad);
        EXPECT_EQ(line.action, Action::Refuse) << bad[0];
        // Cuts '--computer=0' to '--computer'. Without an equals sign find gives npos, and substr
        // then keeps the whole text, as for '--computer-side'.
        const std::string option = bad[0].substr(0, bad[0].find('='));
        // rfind from position 0 can match only at the start, so this is a prefix test. The blank
        // after the option keeps '--computer' from matching a message about '--computer-side'.
        EXPECT_EQ(line.error.rfind("tolmark: " + option + " ", 0), 0u) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

TEST(CommandLine, HelpNamesEveryOptionTheKeysAndTheManual) {
    const std::string help = usageText();
    for (const char* word : {"--window", "--fullscreen", "--help", "--version", "--computer[=LEVEL]",
                             "--computer-side=SIDE", "F1", "F11", "F12", "Alt+Enter", "a s d w e", "5 8 2 9 3 0",
                             "top row", "man 6 tolmark", "man -l data/tolmark.6", "Game pads", "D-pad", "shoulder",
                             "Start", "--host", "--join", "--relay"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // Short enough for one terminal screen, no line wider than 80 columns.
    std::size_t lines = 0, start = 0;
    // Each pass takes one line: end is its line feed and start moves just past it. For "ab\ncd\n"
    // start goes 0, 3, 6 and lines ends at 2.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        // The width leaves out the line feed and counts bytes, which equal columns only while the
        // help is plain ASCII.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
    // Text after the last line feed would leave start short of the size: "ab\ncd" stops at 3 of 5.
    // That tail would also escape the width check.
    EXPECT_EQ(start, help.size()) << "the help ends with a line end";
    EXPECT_LE(lines, 24u);
    // Only the name and the blank are fixed, so a new version number does not break the test.
    EXPECT_EQ(versionText().rfind("tolmark ", 0), 0u);
}

TEST(CommandLine, ReadsTheHostAndItsRelay) {
    EXPECT_FALSE(readCommandLine({}).host);
    EXPECT_EQ(readCommandLine({}).relay, kDefaultRelay);
    const CommandLine host = readCommandLine({"--host"});
    EXPECT_EQ(host.action, Action::Play);
    EXPECT_TRUE(host.host);
    // Spelled out on purpose: the comparison with kDefaultRelay above would still hold if the
    // constant changed.
    EXPECT_EQ(host.relay, "ws://127.0.0.1:8080");
    // The second list puts --relay before --host, so whether a relay has its host can be judged
    // only after all arguments are read.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--host", "--relay", "ws://relay.example:9000"},
                                                 {"--relay=ws://relay.example:9000", "--window", "--host"}}) {
        const CommandLine line = readCommandLine(args);
        EXPECT_EQ(line.action, Action::Play) << line.error;
        EXPECT_TRUE(line.host);
        EXPECT_EQ(line.relay, "ws://relay.example:9000");
    }
}

TEST(CommandLine, RefusesTheHostWithAComputerForRed) {
    // A bare --computer means Red, so it claims the same side as the host's opponent.
    const CommandLine line = readCommandLine({"--host", "--computer"});
    // The clash is charged to --host, not to --computer.
    EXPECT_EQ(line.action, Action::Refuse);
    EXPECT_EQ(line.error.rfind("tolmark: --host ", 0), 0u) << line.error;
}

TEST(CommandLine, RefusesABadRelayInOneLineNamingTheOption) {
    // Ports 0 and 65536 are the nearest values outside 1 to 65535. A path such as /room is
    // refused, though a lone slash at the end is accepted elsewhere in these tests.
    const std::vector<std::vector<std::string>> cases = {
        {"--host", "--relay"},
        {"--host", "--relay", "http://relay.example"},
        {"--host", "--relay", "ws://"},
        {"--host", "--relay", "ws://relay.example:0"},
        {"--host", "--relay", "ws://relay.example:65536"},
        {"--host", "--relay", "ws://relay.example:80/room"},
        {"--host", "--relay", "ws://a b"},
        {"--host", "--relay="},
        {"--relay", "ws://relay.example"},  // without --host it means nothing
    };
    for (const auto& args : cases) {
        const CommandLine line = readCommandLine(args);
        EXPECT_EQ(line.action, Action::Refuse) << args.back();
        // The same prefix is required when the value is fine and only --host is absent.
        EXPECT_EQ(line.error.rfind("tolmark: --relay ", 0), 0u) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

// A relay behind TLS: wss:// for --relay, an https:// invite for --join;
// a build without TLS says so in one line.
TEST(CommandLine, ReadsARelayBehindTls) {
    // A room code of 22 characters; the join test shows that one more makes it invalid.
    const std::string code = "abcdefghijklmnopqrstu_";
    struct Case {
        std::vector<std::string> args;
        const char* relay;
    } cases[] = {
        {{"--host", "--relay", "wss://relay.example"}, "wss://relay.example"},
        {{"--host", "--relay=wss://relay.example:8443/"}, "wss://relay.example:8443/"},
        {{"--join", "https://relay.example/guest.html#room=" + code}, "wss://relay.example"},
        {{"--join=https://relay.example:8443/guest.html#room=" + code}, "wss://relay.example:8443"},
        {{"--join", code, "--relay", "wss://relay.example"}, "wss://relay.example"},
    };
    for (const Case& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        // kRelayTls belongs to the build, so one run covers one branch. The same well-formed cases
        // must be accepted with TLS and refused without it.
        if (kRelayTls) {
            EXPECT_EQ(line.action, Action::Play) << c.args[1] << ": " << line.error;
            EXPECT_EQ(line.relay, c.relay) << c.args[1];
        } else {
            EXPECT_EQ(line.action, Action::Refuse) << c.args[1];
            EXPECT_NE(line.error.find("this build speaks ws:// only"), std::string::npos) << line.error;
        }
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
    // These are refused in either build, so only the option at the start of the error is checked,
    // not the reason. Each option takes its own schemes: https is wrong for --relay and wss is
    // wrong for --join.
    const std::pair<const char*, std::string> refused[] = {
        {"--relay", "wss://"},
        {"--relay", "wss://relay.example:0"},
        {"--relay", "wss://relay.example/room"},
        {"--relay", "https://relay.example"},
        {"--join", "https://relay.example/index.html#room=" + code},
        {"--join", "https://:443/guest.html#room=" + code},
        {"--join", "wss://relay.example/guest.html#room=" + code},
    };
    for (const auto& [option, value] : refused) {
        const CommandLine line = readRelayOption(option, value);
        EXPECT_EQ(line.action, Action::Refuse) << value;
        EXPECT_EQ(line.error.rfind(std::string("tolmark: ") + option + " ", 0), 0u) << line.error;
    }
}

// An IPv6 address has colons of its own, so brackets must part it from the port. They stay in the
// relay that is read, and the port may be left out.
TEST(CommandLine, ReadsARelayAtAnIpv6Address) {
    const std::string code = "abcdefghijklmnopqrstu_";
    struct Case {
        std::vector<std::string> args;
        const char* relay;
    } cases[] = {
        {{"--host", "--relay", "ws://[::1]:8080"}, "ws://[::1]:8080"},
        {{"--host", "--relay=ws://[2001:db8::7]/"}, "ws://[2001:db8::7]/"},
        {{"--join", "http://[::1]:8080/guest.html#room=" + code}, "ws://[::1]:8080"},
        {{"--join", "http://[2001:db8::7]/guest.html#room=" + code}, "ws://[2001:db8::7]"},
        {{"--join", code, "--relay", "ws://[::1]"}, "ws://[::1]"},
    };
    for (const Case& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        EXPECT_EQ(line.action, Action::Play) << c.args[1] << ": " << line.error;
        EXPECT_EQ(line.relay, c.relay) << c.args[1];
    }
    // Covers absent or unclosed brackets, a colon without a port, ports out of range, a second
    // '::' and zone names, both plain and with the percent sign encoded as %25.
    const std::pair<const char*, std::string> refused[] = {
        {"--relay", "ws://::1:8080"},
        {"--relay", "ws://[::1"},
        {"--relay", "ws://[::1]:"},
        {"--relay", "ws://[::1]:0"},
        {"--relay", "ws://[::1]:65536"},
        {"--relay", "ws://[fe80::1%eth0]:8080"},
        {"--relay", "ws://[1::2::3]"},
        {"--join", "http://::1:8080/guest.html#room=" + code},
        {"--join", "http://[::1:8080/guest.html#room=" + code},
        {"--join", "http://[::1]:/guest.html#room=" + code},
        {"--join", "http://[fe80::1%25eth0]:8080/guest.html#room=" + code},
    };
    for (const auto& [option, value] : refused) {
        const CommandLine line = readRelayOption(option, value);
        EXPECT_EQ(line.action, Action::Refuse) << value;
        // Including 'takes' in the prefix makes sure the error goes on to say which form is
        // accepted.
        EXPECT_EQ(line.error.rfind(std::string("tolmark: ") + option + " takes ", 0), 0u) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

TEST(CommandLine, ReadsTheInviteToJoin) {
    const std::string code = "abcdefghijklmnopqrstu_";
    // An http invite carries both values: the room code after #room= and the relay, whose scheme
    // turns into ws.
    const CommandLine link = readCommandLine({"--join", "http://relay.example:8080/guest.html#room=" + code});
    EXPECT_EQ(link.action, Action::Play) << link.error;
    EXPECT_EQ(link.join, code);
    EXPECT_EQ(link.relay, "ws://relay.example:8080");
    // A bare code names no relay, so --relay supplies it; beside --join it needs no --host.
    const CommandLine bare = readCommandLine({"--join=" + code, "--relay", "ws://other.example"});
    EXPECT_EQ(bare.action, Action::Play) << bare.error;
    EXPECT_EQ(bare.join, code);
    EXPECT_EQ(bare.relay, "ws://other.example");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--join"},
                                                 {"--join", "short"},
                                                 {"--join", "http://relay.example/index.html#room=" + code},
                                                 {"--join", "http://relay.example/guest.html#room=" + code + "x"},
                                                 {"--join", code, "--host"},
                                                 {"--join", code, "--computer"}}) {
        const CommandLine line = readCommandLine(args);
        // Labels the case with its second argument, or the first if it is alone: 1 % 1 is 0, while
        // 1 % 2 and 1 % 3 are 1.
        EXPECT_EQ(line.action, Action::Refuse) << args[1 % args.size()];
        EXPECT_EQ(line.error.rfind("tolmark: --join ", 0), 0u) << line.error;
    }
}

// --computer and --computer-side take a value only after an equals sign, so a following 3 is a
// stray argument. --relay takes whatever comes next, even --window, and then refuses it as an
// address. An option with extra letters must be unknown, not read as the shorter one.
TEST(CommandLine, OnlyTheRelayAndTheInviteTakeTheNextArgumentAsTheirValue) {
    const struct {
        std::vector<std::string> args;
        std::string error;  // the start of the line after "tolmark: "
    } cases[] = {
        {{"--computer", "3"}, "unexpected argument '3'"},
        {{"--computer-side", "blue"}, "--computer-side takes blue, red or both, not ''"},
        {{"--computerx"}, "unknown option '--computerx'"},
        {{"--computer-sides=blue"}, "unknown option '--computer-sides=blue'"},
        {{"--joinx"}, "unknown option '--joinx'"},
        {{"--relayx=ws://relay.example"}, "unknown option '--relayx=ws://relay.example'"},
        {{"--host", "--relay", "--window"},
         std::string("--relay takes ") + (kRelayTls ? "ws://HOST[:PORT] or wss://HOST[:PORT]" : "ws://HOST[:PORT]") +
             ", not '--window'"},
    };
    for (const auto& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        EXPECT_EQ(line.action, Action::Refuse) << c.error;
        EXPECT_EQ(line.error.rfind("tolmark: " + c.error, 0), 0u) << line.error;
    }
    // Once --relay has taken its address, reading goes on with the argument after it, so --window
    // still counts.
    const CommandLine host = readCommandLine({"--host", "--relay", "ws://relay.example:9000", "--window"});
    EXPECT_EQ(host.action, Action::Play) << host.error;
    EXPECT_FALSE(host.fullScreen);
}
