// Tolmark in a web page: the canvas, the page's keys and Web Audio.
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "app/pads/pad_keys.h"
#include "controls/bound_keys.h"
#include "game/start_up.h"
#include "opponent/computer_player.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "platform/web/opponent_choice.h"
#include "platform/web/touch.h"
#include "platform/web/web_backend.h"
#include "state/game_state.h"

namespace {

// The computer players the page's choice asks for, brought in when the
// title's key is taken: until then the choice may change.
class ChosenOpponents : public InputSource {
public:
    double nextKeyDue(double now) override {
        choose();
        double due = std::numeric_limits<double>::infinity();
        for (auto& computer : computers_) {
            const double next = computer->nextKeyDue(now);
            if (next < due) due = next;
        }
        return due;
    }
    void pump(double now) override {
        choose();
        for (auto& computer : computers_) computer->pump(now);
    }

private:
    void choose() {
        if (chosen_) return;
        const ScreenMode mode = screen().mode;
        if (mode == TitleScreen) sawTitle_ = true;
        if (!sawTitle_ || mode == TitleScreen) return;
        chosen_ = true;
        const page::OpponentChoice choice = page::opponentChoice();
        page::closeOpponentChoice();
        const auto seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        const bool both = choice.side == page::OpponentChoice::Both;
        if (choice.side == page::OpponentChoice::Blue || both)
            computers_.push_back(std::make_unique<ComputerPlayer>(ComputerSetup{Left, choice.level, seed, both}));
        if (choice.side == page::OpponentChoice::Red || both)
            computers_.push_back(std::make_unique<ComputerPlayer>(ComputerSetup{Right, choice.level, seed + 1, false}));
    }

    bool sawTitle_ = false;
    bool chosen_ = false;
    std::vector<std::unique_ptr<ComputerPlayer>> computers_;
};

}  // namespace

int main() {
    const std::unique_ptr<Backend> page = openWebBackend();
    installBackend(page.get());
    setPadKeys(padKeyText);
    // The touch buttons type the keys bound now and show what the game asks.
    setTouchGame({
        [](int player, int action) { return boundKeyText(player, static_cast<KeyAction>(action)); },
        [] { return game.soundOn == -1; },
        [] { return static_cast<int>(game.menuPlayer); },
    });
    ChosenOpponents opponents;
    addInputSource(&opponents);
    try {
        runGame();
    } catch (const ProgramEnd&) {
        // F1 or the end of the match.
    }
    removeInputSource(&opponents);
    showGameOver();
    return 0;
}
