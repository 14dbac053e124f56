/*
 * Turns the program's arguments into a CommandLine, or into a refusal with a message for the
 * player. One pass from left to right reads the options and stops at the first bad one; rules
 * about which options go together wait until the pass is over, so the order of the options does
 * not matter to them. Invite links are split into a room code and a relay address on the way.
 * Nothing is printed here: the help and version texts are returned as strings, and the outcome is
 * in the action field.
 */
#include "app/command_line/command_line.h"

#include <optional>
#include <string_view>

#include "app/message_text/message_text.h"
#include "net/relay_address.h"
#include "net/room_code.h"

#ifndef TOLMARK_VERSION
// A build that sets this must give a quoted string literal, since versionText joins it to its
// neighbours at compile time.
#define TOLMARK_VERSION "unknown"
#endif

namespace {

// No is for options that make sense without a value. The next argument is then read on its own, so
// "--computer 3" is refused for the unexpected argument 3, while "--computer=3" works.
enum class ValueMayFollow { No, Yes };

// Whether args[i] is the option `name`, alone or as name=VALUE. Its value
// goes to `value`: what follows the '=', or, where it may follow, the next
// argument, which i then moves past; without one it stays empty.
bool optionValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name, ValueMayFollow follows,
                 std::optional<std::string>& value) {
    const std::string_view arg = args[i];
    value.reset();
    if (arg == name) {
        // The next argument is taken whatever it looks like: in "--relay --host", --host becomes
        // the address and is not read as an option.
        if (follows == ValueMayFollow::Yes && i + 1 < args.size()) value = args[++i];
        return true;
    }
    // The character right after the name must be '='. This keeps "--computer-side=red" from
    // matching --computer, as a '-' stands there.
    if (!arg.starts_with(name) || arg.size() == name.size() || arg[name.size()] != '=') return false;
    // With nothing after the '=' the value is present but empty, which callers can tell from a
    // missing one: "--computer" is accepted, "--computer=" is refused.
    value = std::string(arg.substr(name.size() + 1));
    return true;
}

// Takes a copy of the line, so what was read before the error goes back with the refusal.
CommandLine refuse(CommandLine line, const std::string& why) {
    line.action = CommandLine::Action::Refuse;
    line.error = "tolmark: " + why + " (tolmark --help lists the options)";
    return line;
}

// ws://HOST[:PORT] or wss://HOST[:PORT], an IPv6 HOST in brackets, with
// nothing after it but an optional slash.
bool relayAddressLooksRight(const std::string& url) { return net::parseRelayAddress(url).has_value(); }

// Looks for the prefix at position 0 only. The empty relay of a bare room code counts as not
// secure, so such an invite passes the check for builds without TLS.
bool isSecure(const std::string& relay) { return relay.rfind("wss://", 0) == 0; }

const char* const kRelayForms = kRelayTls ? "ws://HOST[:PORT] or wss://HOST[:PORT]" : "ws://HOST[:PORT]";

// An invite link (http://HOST[:PORT]/guest.html#room=CODE, or https:// for
// a relay behind TLS) or its code: the code, and the relay the link names
// ("" for a bare code).
bool readInvite(const std::string& invite, std::string& code, std::string& relay) {
    if (net::isRoomCode(invite)) {
        code = invite;
        relay.clear();
        return true;
    }
    const bool secure = invite.rfind("https://", 0) == 0;
    if (!secure && invite.rfind("http://", 0) != 0) return false;
    const std::size_t from = secure ? 8 : 7;
    const std::string scheme = secure ? "wss://" : "ws://";
    const std::string mark = "/guest.html#room=";
    const auto at = invite.find(mark, from);
    // All that follows the mark must be the code, so a link with anything added at its end is
    // refused.
    if (at == std::string::npos || !net::isRoomCode(std::string_view(invite).substr(at + mark.size()))) return false;
    relay = scheme + invite.substr(from, at - from);
    code = invite.substr(at + mark.size());
    // Whatever stood between the scheme and the mark is checked only now, with code and relay
    // already filled in. After a false result the caller must not use them.
    return relayAddressLooksRight(relay);
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool help = false, version = false;
    // Kept apart from the line until the pass ends, because --computer and --computer-side both
    // set it and may come in either order.
    CommandLine::Computer side = CommandLine::Computer::None;
    bool relayGiven = false;
    std::string inviteRelay;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--host") {
            line.host = true;
            continue;
        }
        std::optional<std::string> value;
        if (optionValue(args, i, "--join", ValueMayFollow::Yes, value)) {
            if (!value) return refuse(line, "--join needs the invite link or its room code");
            if (!readInvite(*value, line.join, inviteRelay))
                return refuse(line, std::string("--join takes an invite link, ") + (kRelayTls ? "http[s]" : "http") +
                                        "://HOST[:PORT]/guest.html#room=CODE, or its code, not '" + *value + "'");
            if (!kRelayTls && isSecure(inviteRelay))
                return refuse(line, "--join: this build speaks ws:// only, so it cannot join '" + *value + "'");
            continue;
        }
        if (optionValue(args, i, "--relay", ValueMayFollow::Yes, value)) {
            if (!value) return refuse(line, std::string("--relay needs the relay's address, ") + kRelayForms);
            if (!relayAddressLooksRight(*value))
                return refuse(line, std::string("--relay takes ") + kRelayForms + ", not '" + *value + "'");
            if (!kRelayTls && isSecure(*value))
                return refuse(line, "--relay: this build speaks ws:// only, not '" + *value + "'");
            line.relay = *value;
            relayGiven = true;
            continue;
        }
        if (optionValue(args, i, "--computer", ValueMayFollow::No, value)) {
            if (value) {
                const std::string& level = *value;
                // Exactly one digit passes, so "05" and "10" are refused by their length, and the
                // subtraction below gives 1 to 5.
                if (level.size() != 1 || level[0] < '1' || level[0] > '5')
                    return refuse(line, "--computer takes a level from 1 to 5, not " + quoteForMessage(level, 40, '\''));
                line.computerLevel = level[0] - '0';
            }
            // Red is only the fallback. "--computer-side=blue --computer=4" and the same two the
            // other way round both end with blue at level 4.
            if (side == CommandLine::Computer::None) side = CommandLine::Computer::Red;
            continue;
        }
        if (optionValue(args, i, "--computer-side", ValueMayFollow::No, value)) {
            // A bare --computer-side becomes an empty side and falls through to the refusal. With
            // a valid side the option brings in the computer by itself, without --computer.
            const std::string chosen = value.value_or("");
            if (chosen == "blue") side = CommandLine::Computer::Blue;
            else if (chosen == "red") side = CommandLine::Computer::Red;
            else if (chosen == "both") side = CommandLine::Computer::Both;
            else return refuse(line, "--computer-side takes blue, red or both, not " + quoteForMessage(chosen, 40, '\''));
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // The pass goes on after this, so a bad option later in the line is still refused
            // instead of showing the help.
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--window") {
            line.fullScreen = false;
        } else if (arg == "--fullscreen") {
            line.fullScreen = true;
        } else {
            line.action = CommandLine::Action::Refuse;
            // An empty argument is reported as an unexpected argument, not as an option.
            const bool option = !arg.empty() && arg[0] == '-';
            line.error = std::string("tolmark: ") + (option ? "unknown option " : "unexpected argument ") +
                         quoteForMessage(arg, 40, '\'') + " (tolmark --help lists the options)";
            return line;
        }
    }
    line.computer = side;
    // Asking for help or the version skips the checks on combinations: "--help --host --computer"
    // shows the help.
    const bool playing = !help && !version;
    const bool guest = !line.join.empty();
    if (playing && line.host && guest) return refuse(line, "--join does not go with --host");
    if (playing && relayGiven && !line.host && !guest) return refuse(line, "--relay goes with --host or --join");
    // Red is the friend's far away, not the computer's.
    if (playing && line.host && side != CommandLine::Computer::None)
        return refuse(line, "--host does not go with --computer: red is the friend far away");
    if (playing && guest && side != CommandLine::Computer::None)
        return refuse(line, "--join does not go with --computer: the host's game decides");
    // An explicit --relay wins over the one in the invite link, wherever it stands. A bare code
    // names no relay, so line.relay then stays as it was.
    if (guest && !relayGiven && !inviteRelay.empty()) line.relay = inviteRelay;
    // Help goes before version when both are given. With neither, the action keeps the value
    // CommandLine starts with.
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    return line;
}

std::string usageText() {
    // The pieces are one literal joined by the compiler, and each branch of the #ifdef ends the
    // statement with its own semicolon. Text for both platforms must go above the #ifdef.
    return "Usage: tolmark [OPTION...]\n"
           "An artillery duel for two players at one keyboard, or against the computer.\n"
           "\n"
           "  --fullscreen              start full-screen (the default)\n"
           "  --window                  start in a window\n"
           "  --computer[=LEVEL]        the computer plays red, LEVEL 1 to 5 (3 by default)\n"
           "  --computer-side=SIDE      it plays blue, red or both (watch a whole match)\n"
           "  --host, --join INVITE     play over a relay, as blue or as red (--relay URL)\n"
           "  --help, --version         show this help, or the version, and leave\n"
           "\n"
           "Keys: blue aims with a s d w e and Space, red with 5 8 2 9 3 0 on the keypad\n"
           "or the top row; the first switches between angle and speed, the last confirms.\n"
           "F1 leaves at once, F11 and F12 open blue's and red's key menu,\n"
           "Alt+Enter switches full screen and window. Caps Lock turns blue's keys off.\n"
           "\n"
           "Game pads: the first plays red, the next blue (they may come and go).\n"
           "D-pad up/down +1/-1, right/left shoulder +5/-5 degrees or +10/-10 m/s,\n"
           "X, Y or D-pad left/right switch between angle and speed, A confirms;\n"
           "in the key menu D-pad up/down moves, X or Y picks the button, A is Enter;\n"
           "A and B answer yes and no to the sound question; Start opens the\n"
           "player's key menu. Held keys and buttons repeat.\n"
           "\n"
#ifdef _WIN32
           "README.txt, beside tolmark.exe in its zip file, tells the rest.\n";
#else
           // Also for a player who runs the game from the source folder.
           "The manual page tells the rest: man 6 tolmark once the game is installed,\n"
           "man -l data/tolmark.6 in its source folder.\n";
#endif
}

std::string versionText() { return "tolmark " TOLMARK_VERSION "\n"; }
