#include "app/command_line/command_line.h"

#include "app/message_text/message_text.h"

#ifndef TOLMARK_VERSION
#define TOLMARK_VERSION "unknown"
#endif

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool help = false, version = false;
    for (const std::string& arg : args) {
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
    if (help) line.action = CommandLine::Action::Help;
    else if (version) line.action = CommandLine::Action::Version;
    return line;
}

std::string usageText() {
    return "Usage: tolmark [--window | --fullscreen]\n"
           "An artillery duel for two players at one keyboard.\n"
           "\n"
           "  --fullscreen  start full-screen (the default)\n"
           "  --window      start in a window\n"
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
