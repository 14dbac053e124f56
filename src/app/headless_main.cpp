// tolmark-headless: runs the game with a key script on a virtual clock and
// writes what it showed. See docs/headless.md.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/headless/driver.h"
#include "app/headless/script.h"
#include "app/message_text/message_text.h"
#include "app/standard_streams/standard_streams.h"

namespace {
// Exit status for arguments or a script that cannot be used; main returns 1 for an exception that
// run lets through.
constexpr int kBadUsage = 2;

// Hands back the status so that a caller can report and leave in one statement, return usage(...).
int usage(const std::string& problem) {
    std::cerr << "tolmark-headless: " << problem << "\n"
              << "usage: tolmark-headless [--clock SECONDS] [--max-time SECONDS]\n"
              << "                        [--computer blue|red|both [--computer-level 1-5] [--computer-seed N]]\n"
              << "                        --out DIR SCRIPT\n";
    return kBadUsage;
}

// A whole number from lo to hi, nothing else.
bool parseWhole(const std::string& text, unsigned long long hi, unsigned long long& value) {
    // Refuses a sign, a blank and an empty text before the loop; 20 digits is the length of the
    // largest 64-bit value, 18446744073709551615.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = 0;
    for (char c : text) {
        const unsigned long long digit = static_cast<unsigned long long>(c - '0');
        if (value > (hi - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// Collects the settings first and checks how they fit together after the loop, so options and
// script may come in any order. A repeated --computer, --computer-level, --computer-seed or --out
// keeps its last value, while a second script is refused.
int run(int argc, char** argv) {
    HeadlessOptions options;
    std::string out;
    std::string scriptPath;
    std::string computerSide;
    int computerLevel = kDefaultLevel;
    unsigned long long computerSeed = 1;
    // Records that a level or seed was given, even one equal to the default, so that it can be
    // refused without --computer.
    bool computerTuned = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--computer" || arg == "--computer-level" || arg == "--computer-seed") {
            if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
            const std::string value = argv[++i];
            unsigned long long number = 0;
            if (arg == "--computer") {
                if (value != "blue" && value != "red" && value != "both")
                    return usage("--computer needs blue, red or both, not " + quoteForMessage(value));
                computerSide = value;
            } else if (arg == "--computer-level") {
                if (!parseWhole(value, kHighestLevel, number) || number < kLowestLevel)
                    return usage("--computer-level needs a level from 1 to 5, not " + quoteForMessage(value));
                computerLevel = static_cast<int>(number);
                computerTuned = true;
            } else {
                // The top 64-bit value is left out because red plays with computerSeed + 1, which
                // would wrap to 0.
                if (!parseWhole(value, ~0ULL - 1, number))
                    return usage("--computer-seed needs a whole number, 0 or more, not " + quoteForMessage(value));
                computerSeed = number;
                computerTuned = true;
            }
        } else if (arg == "--clock" || arg == "--max-time" || arg == "--out") {
            if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
            // Moving the index past the value keeps it from being read as an option or script:
            // "--out --clock" names a directory called --clock.
            const std::string value = argv[++i];
            if (arg == "--out") {
                if (value.empty()) return usage("--out needs a directory");
                out = value;
            } else if (!parseSeconds(value, arg == "--clock" ? options.clock : options.maxTime)) {
                return usage(std::string(arg) + " needs a number of seconds, 0 or more, not " + quoteForMessage(value));
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            return usage("unknown option " + quoteForMessage(arg));
        } else if (!scriptPath.empty()) {
            return usage("one script only");
        } else {
            // A lone "-" also lands here as a file name, since an option needs at least two
            // characters.
            scriptPath = arg;
        }
    }
    if (computerTuned && computerSide.empty()) return usage("--computer-level and --computer-seed need --computer");
    const bool both = computerSide == "both";
    if (computerSide == "blue" || both) options.computers.push_back({Left, computerLevel, computerSeed, both});
    // With the default seed 1, blue gets 1 and red 2. Red alone also gets 2, so its seed does not
    // depend on whether blue is played by the computer.
    if (computerSide == "red" || both) options.computers.push_back({Right, computerLevel, computerSeed + 1, false});
    if (out.empty()) return usage("--out DIR is missing");
    if (scriptPath.empty()) return usage("SCRIPT is missing");

    // Binary mode passes the bytes on unchanged, without line-end translation on Windows.
    std::ifstream file(scriptPath, std::ios::binary);
    std::error_code ignored;
    // On some systems a directory opens as a stream without error, so it is ruled out separately;
    // the error_code overload reports a failed query without throwing.
    if (!file || std::filesystem::is_directory(scriptPath, ignored))
        return usage("cannot read the script " + quoteForMessage(scriptPath, kPathShown));
    // The script is read as the game takes its keys: a bad line is found when
    // the run reaches it.
    try {
        return runHeadlessToDir(file, options, out);
    } catch (const ScriptError& error) {
        // Caught here and not in main because the script's path is known here and the status has
        // to be kBadUsage, not 1.
        std::cerr << quoteForMessage(scriptPath, kPathShown) << ": " << error.what() << "\n";
        return kBadUsage;
    }
}
// With memory this short even the exception that would carry the failure to
// main's handler may not be had (std::terminate, status 134): say it here.
void outOfMemory() {
    std::fputs("tolmark-headless: out of memory\n", stderr);
    // std::_Exit runs no destructors and need not flush, so buffered C output is written out
    // first.
    std::fflush(nullptr);
    // A new handler that returned would make operator new try again, so this one has to end the
    // process.
    std::_Exit(1);
}
}  // namespace

int main(int argc, char** argv) {
    // Installed first so that the allocations made in run are covered.
    std::set_new_handler(outOfMemory);
    openMissingStandardStreams();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come first.
        std::cerr << "tolmark-headless: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "tolmark-headless: " << error.what() << "\n";
    }
    return 1;
}
