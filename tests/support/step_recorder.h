// A headless backend that keeps what each flight step left: the flight's
// pause ("p64") ends every step, so the backend sees the screen and the
// shells at that moment.
#pragma once

#include <limits>
#include <string_view>
#include <vector>

#include "state/game_state.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"
#include "platform/test_hooks.h"

struct FlightStep {
    int trackIndex = 0;
    PerSide<int> x{}, y{};  // offsets in the newest slot
    PerSide<float> shellX{}, shellY{}, life{};
    PerSide<bool> hit{};
    int draws = 0;  // drawing operations in this step
    bool screenIntact = true;  // the framebuffer still has the battle screen's size
    Screen screen;  // empty unless screens are kept

    int pixel(int px, int py) const {
        if (px < 0 || py < 0 || px >= screen.width || py >= screen.height) return -1;
        const std::size_t i = static_cast<std::size_t>(py) * static_cast<std::size_t>(screen.width) + static_cast<std::size_t>(px);
        return i < screen.pixels.size() ? screen.pixels[i] : -1;
    }
};

class StepRecorder : public HeadlessBackend {
public:
    explicit StepRecorder(bool keepScreens = true, double maxTime = std::numeric_limits<double>::infinity())
        : HeadlessBackend(43200, maxTime), keepScreens_(keepScreens) {
        consoleTestHooks().afterDrawing = [this] {
            ++draws_;
            ++allDraws_;
        };
    }
    ~StepRecorder() override { consoleTestHooks().afterDrawing = nullptr; }
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

    std::vector<FlightStep> steps;

    void sound(const Sound& sound) override {
        if (sound.text == "p64") {
            FlightStep s;
            s.trackIndex = game.trackIndex;
            for (Side side : {Left, Right}) {
                s.x[side] = game.trackX[side][game.trackIndex];
                s.y[side] = game.trackY[side][game.trackIndex];
                s.shellX[side] = game.shellX[side];
                s.shellY[side] = game.shellY[side];
                s.life[side] = game.shellLife[side];
                s.hit[side] = game.fortressHit[side];
            }
            s.draws = draws_;
            draws_ = 0;
            const Screen& now = screen();
            s.screenIntact = now.width == 640 && now.height == 350 &&
                             now.pixels.size() == static_cast<std::size_t>(now.width) * static_cast<std::size_t>(now.height);
            if (keepScreens_) s.screen = now;
            steps.push_back(std::move(s));
        }
        HeadlessBackend::sound(sound);
    }
    // Drawing operations since the recorder was installed, flight or not.
    long allDraws() const { return allDraws_; }

private:
    bool keepScreens_;
    int draws_ = 0;
    long allDraws_ = 0;
};

// A fresh console on the battle screen and the start values of the game, on a
// flat ground at y = 175 (all terrain numbers 0).
inline void freshBattle(Backend& backend) {
    installBackend(&backend);
    game = GameState{};
    setScreenMode(BattleScreen);
}
