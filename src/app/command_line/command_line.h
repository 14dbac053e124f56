// What the game's command line asks for: the options a desktop game is
// expected to know, read without opening any window.
#pragma once

#include <string>
#include <vector>

// The relay of `make relay` on this machine.
inline constexpr const char* kDefaultRelay = "ws://127.0.0.1:8080";

// Whether this build speaks wss:// (TLS) to a relay, besides ws://.
#ifdef TOLMARK_TLS
inline constexpr bool kRelayTls = true;
#else
inline constexpr bool kRelayTls = false;
#endif

struct CommandLine {
    enum class Action { Play, Help, Version, Refuse };
    enum class Computer { None, Blue, Red, Both };
    Action action = Action::Play;
    bool fullScreen = true;
    // The side the computer plays, and how well (1 to 5).
    Computer computer = Computer::None;
    int computerLevel = 3;
    // --host: play blue and let a friend far away play red through a relay.
    bool host = false;
    std::string relay = kDefaultRelay;
    // --join: the room code of an invite; the guest shows the host's match.
    // An https:// invite names a wss:// relay.
    std::string join;
    // For Refuse: the one line that names the faulty argument.
    std::string error;
};

// args: the arguments after the program's name. The last of --window and
// --fullscreen wins; --help and --version win over playing; any argument
// not known, or an option's value not known, refuses the whole line.
// --computer[=LEVEL] plays red unless --computer-side=blue|red|both says
// otherwise; either of them alone brings the computer in.
CommandLine readCommandLine(const std::vector<std::string>& args);

// The text of --help and of --version, each ending with a line end.
std::string usageText();
std::string versionText();

// The exit status of a command line that is refused, as usual for a usage error.
constexpr int kUsageStatus = 2;
