#include "app/command_line/command_line.h"

#include <string_view>

#include "app/message_text/message_text.h"

#ifndef TOLMARK_VERSION
#define TOLMARK_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kComputer = "--computer", kComputerSide = "--computer-side=";

CommandLine refuse(CommandLine line, const std::string& why) {
    line.action = CommandLine::Action::Refuse;
    line.error = "tolmark: " + why + " (tolmark --help lists the options)";
    return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool help = false, version = false;
    CommandLine::Computer side = CommandLine::Computer::None;
    for (const std::string& arg : args) {
        const std::string_view a = arg;
        if (a == kComputer || a.starts_with(std::string(kComputer) + "=")) {
            if (a != kComputer) {
                const std::string_view level = a.substr(kComputer.size() + 1);
                if (level.size() != 1 || level[0] < '1' || level[0] > '5')
                    return refuse(line, "--computer takes a level from 1 to 5, not " + quoteForMessage(level, 40, '\''));
                line.computerLevel = level[0] - '0';
            }
            if (side == CommandLine::Computer::None) side = CommandLine::Computer::Red;
            continue;
        }
        if (a.starts_with(kComputerSide) || a == "--computer-side") {
            const std::string_view value = a.size() > kComputerSide.size() ? a.substr(kComputerSide.size()) : "";
            if (value == "blue") side = CommandLine::Computer::Blue;
            else if (value == "red") side = CommandLine::Computer::Red;
            else if (value == "both") side = CommandLine::Computer::Both;
            else return refuse(line, "--computer-side takes blue, red or both, not " + quoteForMessage(value, 40, '\''));
            continue;
        }
        if (arg == "--help" || arg == "-h") {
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
            line.error = std::string("tolmark: ") + (option ? "unknown option " : "unexpected argument ") +
                         quoteForMessage(arg, 40, '\'') + " (tolmark --help lists the options)";
            return line;
        }
    }
    line.computer = side;
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    return line;
}

std::string usageText() {
    return "Usage: tolmark [OPTION...]\n"
           "An artillery duel for two players at one keyboard, or against the computer.\n"
           "\n"
           "  --fullscreen              start full-screen (the default)\n"
           "  --window                  start in a window\n"
           "  --computer[=LEVEL]        the computer plays red, LEVEL 1 to 5 (3 by default)\n"
           "  --computer-side=SIDE      it plays blue, red or both (watch a whole match)\n"
           "  --help, --version         show this help, or the version, and leave\n"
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
