#include "app/command_line/command_line.h"

#include <cctype>

#ifndef TOLMARK_VERSION
#define TOLMARK_VERSION "unknown"
#endif

namespace {

// ws://HOST[:PORT], with nothing after it but an optional slash.
bool relayAddressLooksRight(const std::string& url) {
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    const auto colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    if (colon == std::string::npos) return true;
    const std::string port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int n = std::stoi(port);
    return n >= 1 && n <= 65535;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool help = false, version = false;
    bool relayGiven = false;
    const auto refuse = [&line](std::string error) {
        line.action = CommandLine::Action::Refuse;
        line.error = "tolmark: " + std::move(error) + " (tolmark --help lists the options)";
        return line;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--host") {
            line.host = true;
        } else if (arg == "--relay" || arg.rfind("--relay=", 0) == 0) {
            std::string value;
            if (arg == "--relay") {
                if (i + 1 == args.size()) return refuse("option '--relay' needs the relay's address, ws://HOST[:PORT]");
                value = args[++i];
            } else {
                value = arg.substr(8);
            }
            if (!relayAddressLooksRight(value))
                return refuse("option '--relay': '" + value + "' is not ws://HOST[:PORT]");
            line.relay = value;
            relayGiven = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--window") {
            line.fullScreen = false;
        } else if (arg == "--fullscreen") {
            line.fullScreen = true;
        } else {
            line.action = CommandLine::Action::Refuse;
            const bool option = !arg.empty() && arg[0] == '-';
            line.error = std::string("tolmark: ") + (option ? "unknown option '" : "unexpected argument '") + arg +
                         "' (tolmark --help lists the options)";
            return line;
        }
    }
    if (relayGiven && !line.host && !help && !version) return refuse("option '--relay' goes with --host");
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    return line;
}

std::string usageText() {
    return "Usage: tolmark [--window | --fullscreen]"
#ifndef _WIN32
           " [--host [--relay ws://HOST[:PORT]]]"
#endif
           "\n"
           "An artillery duel for two players at one keyboard.\n"
           "\n"
           "  --fullscreen  start full-screen (the default)\n"
           "  --window      start in a window\n"
#ifndef _WIN32
           "  --host        play blue, red far away through a relay; prints the invite\n"
#endif
           "  --help        show this help and leave\n"
           "  --version     show the version and leave\n"
           "\n"
           "Keys: blue aims with a s d w e and Space, red with 5 8 2 9 3 0 on the keypad\n"
           "or the top row; the first switches between angle and speed, the last confirms.\n"
           "Letter case counts: Caps Lock turns blue's keys off.\n"
           "F1 leaves at once, F11 and F12 open blue's and red's key menu,\n"
           "Alt+Enter switches between full screen and a window.\n"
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
