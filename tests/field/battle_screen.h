// A fresh console on the battle screen for every test of the field.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "state/game_state.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"

constexpr int kWidth = 640;
constexpr int kHeight = 350;

class BattleScreenTest : public ::testing::Test {
public:
    static int pixel(int x, int y) {
        return screen().pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }
    static void setPixel(int x, int y, int colour) {
        screen().pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(colour);
    }
    static std::vector<std::uint8_t> picture() { return screen().pixels; }

protected:
    void SetUp() override { startBattleScreen(); }

    // A new console whose clock starts at clockAtStart, so the terrain seed differs.
    void startBattleScreen(double clockAtStart = 43200) {
        auto next = std::make_unique<HeadlessBackend>(clockAtStart);
        installBackend(next.get());
        backend_ = std::move(next);
        game = GameState{};
        setScreenMode(BattleScreen);
    }

private:
    std::unique_ptr<HeadlessBackend> backend_;
};
