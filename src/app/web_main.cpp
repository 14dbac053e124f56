// Tolmark in a web page: the canvas, the page's keys and Web Audio.
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/online/remote_host.h"
#include "app/pads/pad_keys.h"
#include "controls/bound_keys.h"
#include "game/start_up.h"
#include "net/room_code.h"
#include "opponent/computer_player.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "platform/web/host_choice.h"
#include "platform/web/opponent_choice.h"
#include "platform/web/page_relay_socket.h"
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

// The page as host of a match over its relay, once the player asks for it:
// blue at this keyboard, red's keys from the guest. Until then it does nothing.
class PageHost : public InputSource, public Output {
public:
    double nextKeyDue(double now) override {
        start();
        return host_ ? host_->nextKeyDue(now) : std::numeric_limits<double>::infinity();
    }
    void pump(double now) override {
        start();
        if (host_) host_->pump(now);
    }
    void frame(const Frame& frame) override {
        if (host_) host_->frame(frame);
    }
    void sound(const Sound& sound) override {
        if (host_) host_->sound(sound);
    }
    void modeChanged(ScreenMode mode) override {
        if (host_) host_->modeChanged(mode);
    }
    // F1, the end of the match or the page going: the guests are told once.
    void leave() {
        if (host_ && !left_) host_->leave();
        left_ = true;
    }

private:
    void start() {
        if (host_ || left_ || !page::hostAsked()) return;
        const auto room = net::makeRoomCode();
        if (!room) {
            page::hostStatus("no random room code could be made: Tolmark plays at this keyboard only");
            left_ = true;
            return;
        }
        page::hostOpening(*room);
        host_ = std::make_unique<RemoteHost>(page::openRelaySocket("/room/" + *room + "/host"),
                                             [](const std::string& line) { page::hostStatus(line); });
        page::onPageClosing([this] { leave(); });
    }

    std::unique_ptr<RemoteHost> host_;
    bool left_ = false;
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
    PageHost host;
    addInputSource(&host);
    addOutput(&host);
    try {
        runGame();
    } catch (const ProgramEnd&) {
        // F1 or the end of the match.
    }
    host.leave();
    page::hostEnded();
    page::onPageClosing({});
    removeOutput(&host);
    removeInputSource(&host);
    removeInputSource(&opponents);
    showGameOver();
    return 0;
}
