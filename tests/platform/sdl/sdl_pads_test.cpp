// Game pads in the real window: SDL's virtual game controllers, two aiming at
// once and one plugged in while the round runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/pads/pad_keys.h"
#include "game/match_setup.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/sdl/window_backend.h"
#include "state/game_state.h"

namespace {

struct SdlPads : ::testing::Test {
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run through with_xvfb.sh)";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The window may have no focus on a server without a window manager.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        backend_ = std::make_unique<SdlBackend>(false);
        installBackend(backend_.get());
        setPadKeys(padKeyText);
        game = GameState{};
        game.soundOn = 0;
        storeDefaultKeys();
        setScreenMode(BattleScreen);
    }
    void TearDown() override {
        for (const auto& [index, joystick] : pads_) SDL_JoystickClose(joystick);
        setPadKeys(nullptr);
        installBackend(nullptr);
        backend_.reset();
    }
    // Plugs in a virtual controller; returns its number for the test.
    int plugIn() {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(device);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        const int number = next_++;
        pads_[number] = joystick;
        keysFor(0.2);  // the window takes it in
        return number;
    }
    void unplug(int number) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pads_[number]);
        SDL_JoystickClose(pads_[number]);
        pads_.erase(number);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        keysFor(0.2);
    }
    void set(int number, SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pads_[number], button, down ? 1 : 0);
    }
    // Presses and releases a button; the keys it typed.
    std::string tap(int number, SDL_GameControllerButton button) {
        set(number, button, true);
        std::string typed = keysFor(0.1);
        set(number, button, false);
        return typed + keysFor(0.1);
    }
    // The keys typed during the next seconds, as the game reads them. The
    // console's own wait keeps the time: a loop of inkey alone would wait
    // until a key came.
    std::string keysFor(double seconds) {
        std::string typed;
        const double end = backend_->now() + seconds;
        for (double left = seconds; left > 0; left = end - backend_->now()) {
            sleepFor(left);  // a key ends it early
            while (bufferedKeys() > 0) typed += inkey();
        }
        return typed;
    }
    std::unique_ptr<SdlBackend> backend_;
    std::map<int, SDL_Joystick*> pads_;
    int next_ = 0;
};

int count(const std::string& typed, char key) { return static_cast<int>(std::count(typed.begin(), typed.end(), key)); }

TEST_F(SdlPads, TwoPadsAimAtOnceEachWithItsPlayersKeys) {
    const int red = plugIn();   // the first pad plays red
    const int blue = plugIn();
    // Each button types its player's own key for the action.
    EXPECT_EQ(tap(red, SDL_CONTROLLER_BUTTON_A), "0");
    EXPECT_EQ(tap(blue, SDL_CONTROLLER_BUTTON_A), " ");
    EXPECT_EQ(tap(blue, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "w");
    EXPECT_EQ(tap(red, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "3");
    EXPECT_EQ(tap(blue, SDL_CONTROLLER_BUTTON_Y), "a");
    EXPECT_EQ(tap(red, SDL_CONTROLLER_BUTTON_DPAD_LEFT), "5");
    EXPECT_EQ(tap(red, SDL_CONTROLLER_BUTTON_START), extendedKey(scan::F12));
    EXPECT_EQ(tap(blue, SDL_CONTROLLER_BUTTON_BACK), "");

    // Both hold the D-pad at once: each repeats on its own.
    set(blue, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    set(red, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    const std::string held = keysFor(1.5);
    set(blue, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    set(red, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    keysFor(0.1);
    EXPECT_GE(count(held, 's'), 8) << held;
    EXPECT_GE(count(held, '2'), 8) << held;
    EXPECT_EQ(keysFor(0.5), "");  // released, they stop
}

TEST_F(SdlPads, APadPluggedInMidRoundTakesTheFreeSide) {
    const int red = plugIn();
    EXPECT_EQ(tap(red, SDL_CONTROLLER_BUTTON_DPAD_UP), "8");
    const int blue = plugIn();
    EXPECT_EQ(tap(blue, SDL_CONTROLLER_BUTTON_DPAD_UP), "s");
    // Red's pad goes; the next to come plays red again.
    unplug(red);
    const int third = plugIn();
    EXPECT_EQ(tap(third, SDL_CONTROLLER_BUTTON_DPAD_UP), "8");
    EXPECT_EQ(tap(blue, SDL_CONTROLLER_BUTTON_DPAD_DOWN), "d");
}

}  // namespace
