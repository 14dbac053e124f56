// What a match over the relay costs the host's line: the bytes of every
// picture and sound it publishes, per flight step and for the whole match,
// for the README's match script played to its end (score maximum 1).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/script.h"
#include "game/start_up.h"
#include "net/host_session.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"
#include "state/game_state.h"

namespace {

// The headless backend that also publishes what it shows and plays.
class PublishingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void frame(const Frame& f) override {
        if (!f.changed) return;
        const Screen& s = f.screen;
        net::HostOut out;
        host.frame(s.mode, s.width, s.height, f.pixels, clock(), out);
        std::size_t bytes = 0;
        for (const auto& m : out.publish) bytes += m.size();
        total += bytes;
        const bool flying = game.shellLife[Left] == kInFlight || game.shellLife[Right] == kInFlight;
        if (flying) flightSteps.push_back(bytes);
        if (bytes > 0) ++frames;
        if (bytes > largest) largest = bytes;
    }
    void sound(const Sound& sound) override {
        net::HostOut out;
        host.sound(sound.kind, clock(), sound.tones, clock(), out);
        for (const auto& m : out.publish) total += m.size(), soundBytes += m.size();
        HeadlessBackend::sound(sound);
    }
    net::HostSession host;
    std::size_t total = 0, soundBytes = 0, largest = 0, frames = 0;
    std::vector<std::size_t> flightSteps;
};

}  // namespace

int main() {
    std::ifstream in(std::string(TOLMARK_SOURCE_DIR) + "/docs/screenshots/match.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    // One hit wins: the match ends with Blue's shot, then a key ends the program.
    const std::string three = "type 3\n";
    script.replace(script.find(three), three.size(), "type 1\n");
    script += "wait 20\nkey x\nwait 2\nkey x\n";

    PublishingBackend backend(43200, 600);
    loadScript(parseScript(script), backend);
    installBackend(&backend);
    game = GameState{};
    try {
        runGame();
    } catch (const ProgramEnd&) {
    }
    std::vector<std::size_t> steps = backend.flightSteps;
    std::sort(steps.begin(), steps.end());
    const auto at = [&](double q) { return steps.empty() ? 0 : steps[static_cast<std::size_t>(q * static_cast<double>(steps.size() - 1))]; };
    std::printf("flight steps %zu: median %zu bytes, 90th %zu, largest %zu\n", steps.size(), at(0.5), at(0.9),
                steps.empty() ? 0 : steps.back());
    std::printf("whole match: %zu bytes in %zu pictures (largest %zu) and sounds (%zu bytes), %.1f s of play\n",
                backend.total, backend.frames, backend.largest, backend.soundBytes, backend.clock());
    return 0;
}
