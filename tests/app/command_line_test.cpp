#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line/command_line.h"

using Action = CommandLine::Action;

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
        const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " ...";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.fullScreen, c.fullScreen) << shown;
        EXPECT_TRUE(line.error.empty()) << shown;
    }
}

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
        EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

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
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--computer=0"}, {"--computer=6"}, {"--computer=33"}, {"--computer="}, {"--computer=three"},
             {"--computer-side=green"}, {"--computer-side="}, {"--computer-side"}, {"--computer-side=Blue"}}) {
        const CommandLine line = readCommandLine(bad);
        EXPECT_EQ(line.action, Action::Refuse) << bad[0];
        const std::string option = bad[0].substr(0, bad[0].find('='));
        EXPECT_EQ(line.error.rfind("tolmark: " + option + " ", 0), 0u) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

TEST(CommandLine, HelpNamesEveryOptionTheKeysAndTheManual) {
    const std::string help = usageText();
    for (const char* word : {"--window", "--fullscreen", "--help", "--version", "--computer[=LEVEL]",
                             "--computer-side=SIDE", "F1", "F11", "F12", "Alt+Enter", "a s d w e", "5 8 2 9 3 0",
                             "top row", "man 6 tolmark", "man -l data/tolmark.6", "Game pads", "D-pad", "shoulder",
                             "Start"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // Short enough for one terminal screen, no line wider than 80 columns.
    std::size_t lines = 0, start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
    EXPECT_EQ(start, help.size()) << "the help ends with a line end";
    EXPECT_LE(lines, 24u);
    EXPECT_EQ(versionText().rfind("tolmark ", 0), 0u);
}
