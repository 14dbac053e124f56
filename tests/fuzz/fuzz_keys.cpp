/*
 * Plays a whole game from a byte string and reports how it ended and which invariants broke.
 * runGameOnBytes first turns all the bytes into keys and waits queued in a CheckingBackend, then
 * installs it, resets the global game state and runs the game. While the game runs, its calls for
 * input, mode changes, shell commands and sounds pass through the backend, which inspects the game
 * state around them and writes into the FuzzOutcome. What can be judged only at the end, such as
 * an F1 that had no effect, is checked after the run.
 */
#include "fuzz/fuzz_keys.h"

#include <algorithm>
#include <string_view>

#include "state/game_state.h"
#include "game/start_up.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// The order counts: other bytes choose from this table by remainder, so moving or adding an entry
// changes what existing corpus inputs play. F1, F11 and F12 are absent because they have marker
// bytes of their own.
constexpr char kExtendedKeys[] = {scan::Up,   scan::Down, scan::Left, scan::Right, scan::Home, scan::End,
                                  scan::PgUp, scan::PgDn, scan::Ins,  scan::Del,   scan::F2,   scan::F3,
                                  scan::F4,   scan::F5,   scan::F6,   scan::F7,    scan::F8,   scan::F9,
                                  scan::F10};

// A byte equal to a listed scan code gives that key. Any other is taken modulo the 19 entries: 20,
// if not itself listed, gives 20 % 19 = 1, Down.
std::string extendedKeyOf(std::uint8_t n) {
    const char* end = std::end(kExtendedKeys);
    const char* found = std::find(std::begin(kExtendedKeys), end, static_cast<char>(n));
    return extendedKey(found != end ? *found : kExtendedKeys[n % std::size(kExtendedKeys)]);
}

std::string plainKeyOf(std::uint8_t b) {
    const bool named = b == kEnter || b == kTab || b == kEsc || b == kBackspace;
    if ((b < 0x20 || b == 0x7F) && !named) return " ";
    return std::string(1, static_cast<char>(b));
}

// The longest any music runs: after it a boss key pressed during it has acted.
constexpr double kLongestTune = 5;

// The headless console, checking the invariants at every call the game makes.
class CheckingBackend : public HeadlessBackend {
public:
    // The outcome is held by reference and must outlive the backend. The handler captures this, so
    // the object must stay where it was built. Only the first F1 outside line input sets the time,
    // so repeated presses cannot push the deadline back.
    CheckingBackend(double maxTime, FuzzOutcome& outcome) : HeadlessBackend(43200, maxTime), outcome_(outcome) {
        onKey = [this](const std::string& key) {
            if (key != extendedKey(scan::F1)) return;
            if (lineInput()) bossKeyInLine_ = true;
            else if (bossKeyAt_ < 0) bossKeyAt_ = clock();
        };
    }

    // Negative until F1 has been typed outside line input.
    double bossKeyAt() const { return bossKeyAt_; }

    // The state is checked on both sides of the wait, since the clock can move during it.
    void takeInput(const Wait& wait) override {
        check();
        // The console presents before every wait: the frame it shows.
        const Screen& shown = screen();
        const int height = shown.mode == TitleScreen    ? kTitleScreenHeight
                           : shown.mode == BattleScreen ? kBattleScreenHeight
                                                        : 400;
        if (shown.width != kScreenWidth || shown.height != height ||
            shown.pixels.size() != static_cast<std::size_t>(shown.width) * shown.height ||
            shown.cells.size() != static_cast<std::size_t>(shown.rows) * shown.cols)
            violation("the framebuffer lost the size of its mode");
        // Set just for the base call, so that onKey, reading it through lineInput, can tell a key
        // typed during music from one typed into a line.
        inMusic_ = wait.kind == Waiting::Music;
        HeadlessBackend::takeInput(wait);
        inMusic_ = false;
        check();
    }
    void modeChanged(ScreenMode mode) override {
        check();
        // Line input changes no mode, and F1 acts as soon as the line is done.
        if (bossKeyInLine_) violation("the program went on after F1");
        HeadlessBackend::modeChanged(mode);
    }
    // leaving_ is set only after the first check and the base call, so the command itself passes
    // and the next checked call is a violation.
    int runShellCommand(std::string_view command) override {
        check();
        const int status = HeadlessBackend::runShellCommand(command);
        leaving_ = true;  // only the boss key runs a command, and it ends the program next
        return status;
    }
    void sound(const Sound& sound) override {
        check();
        HeadlessBackend::sound(sound);
    }

private:
    // F1 was typed where the console only remembers it: line input takes
    // keys until its line is done, and the key acts only then.
    bool lineInput() const { return !hotKeyWaiting() && !inMusic_; }

    void check() {
        if (clock() < lastClock_) violation("the clock went back");
        lastClock_ = clock();
        // The highest score allowed is one below the maximum: with scoreMaximum 3, scores 0 to 2
        // pass. A maximum of 0 still allows a score of 0.
        const int most = std::max(0, game.scoreMaximum - 1);
        for (std::int16_t score : game.score)
            if (score < 0 || score > most) violation("a score passed the maximum");
        if (bossKeyAt_ >= 0 && clock() > bossKeyAt_ + kLongestTune) violation("F1 did not end the program");
        if (leaving_) violation("the program went on after F1's command");
        // Counts only the step from no hit to a hit. A flag that stays up over many calls counts
        // once, and so do both flags up together.
        const bool hit = game.fortressHit[Left] || game.fortressHit[Right];
        if (hit && !sawHit_) ++outcome_.fortressHits;
        sawHit_ = hit;
    }
    // Keeps each message once, since check runs again and again and a lasting fault would flood
    // the list.
    void violation(const std::string& what) {
        if (std::find(outcome_.violations.begin(), outcome_.violations.end(), what) == outcome_.violations.end())
            outcome_.violations.push_back(what);
    }

    FuzzOutcome& outcome_;
    double lastClock_ = 0;
    double bossKeyAt_ = -1;
    bool inMusic_ = false;
    bool leaving_ = false;
    bool bossKeyInLine_ = false;
    bool sawHit_ = false;
};

}  // namespace

FuzzOutcome runGameOnBytes(const std::uint8_t* data, std::size_t size, double maxTime) {
    FuzzOutcome outcome;
    CheckingBackend backend(maxTime, outcome);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        // A marker that needs a second byte but stands last falls through to the final branch and
        // becomes a space, so nothing is read past the end.
        const bool hasNext = i + 1 < size;
        if (b < 0xF0) {
            backend.addKey(plainKeyOf(b));
        } else if (b == 0xF0 && hasNext) {
            // The longest single wait is 255 / 8 = 31.875 seconds.
            backend.addWait(data[++i] / 8.0);
        } else if (b == 0xF1 && hasNext) {
            backend.addKey(extendedKeyOf(data[++i]));
        } else if (b == 0xF2) {
            backend.addKey(extendedKey(scan::F11));
        } else if (b == 0xF3) {
            backend.addKey(extendedKey(scan::F12));
        } else if (b == 0xF4 && hasNext && data[i + 1] == 0xF4) {
            ++i;
            backend.addKey(extendedKey(scan::F1));
        } else if (b == 0xF5 && hasNext) {
            // A count of 0 adds no key at all.
            for (int n = data[++i]; n > 0; --n) backend.addKey(std::string(1, kEnter));
        } else {
            backend.addKey(" ");
        }
    }
    installBackend(&backend);
    // Many inputs run in one process, so each must start from a fresh state or its result would
    // depend on the one before.
    game = GameState{};
    try {
        runGame();
        outcome.endReason = "endProgram";
    } catch (const ProgramEnd& end) {
        outcome.endReason = end.reason;
    }
    outcome.endTime = backend.now();
    if (backend.bossKeyAt() >= 0) {
        // check cannot see an F1 that was ignored if the run stops within five seconds of it.
        // Running out of keys in that time is a violation, but the time limit is excused: with F1
        // at 897 and the end at 900, the tune could have lasted until 902.
        const bool cutShort = outcome.endReason == "max-time" && outcome.endTime <= backend.bossKeyAt() + kLongestTune;
        if (outcome.endReason != "endProgram" && !cutShort) outcome.violations.push_back("F1 did not end the program");
    }
    outcome.score = game.score;
    outcome.won = game.won;
    return outcome;
}
