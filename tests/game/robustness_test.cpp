// The whole aiming space at its extremes: every angle of both guns at the
// slowest and fastest muzzle speed in the strongest winds either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "field/terrain.h"
#include "state/game_state.h"
#include "state/pi.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"
#include "shot/flight.h"
#include "support/step_recorder.h"

namespace {

// Far more virtual time than the longest flight takes (straight up at 500 m/s
// comes down after about 100 s of flight, 32 s of pauses).
constexpr double kMaxTime = 600;
constexpr int kWidth = 640, kHeight = 350;

struct Extreme {
    double speed;
    double wind;
};

std::string describe(const Extreme& e) {
    return "speed " + std::to_string(static_cast<int>(e.speed)) + ", wind " + std::to_string(static_cast<int>(e.wind));
}
void PrintTo(const Extreme& e, std::ostream* os) { *os << describe(e); }

// The offset the flight formula gives before it is stored in a 16-bit slot.
struct Exact {
    double x, y;
};
Exact exactOffset(double angle, double speed, double wind, double t) {
    const double g = static_cast<double>(9.80665f);
    const double t2 = t * t;
    return {speed * std::cos(angle) * t + wind * t2 / 2, speed * std::sin(angle) * t - g * t2 / 2};
}

// A stored offset where the exact one lies beyond 16 bits must sit at the
// nearer bound; inside the range it must be the exact one rounded.
void expectSaturated(double exact, int stored, const char* axis, int step, bool& saturated) {
    if (exact > 32767) {
        EXPECT_EQ(stored, 32767) << axis << " at step " << step << ", exact " << exact;
        saturated = true;
    } else if (exact < -32768) {
        EXPECT_EQ(stored, -32768) << axis << " at step " << step << ", exact " << exact;
        saturated = true;
    } else {
        EXPECT_LE(std::abs(stored - exact), 0.5 + 1e-9) << axis << " at step " << step;
    }
}

// No pixel outside the 16 colours. The bytes are looked at eight at a time:
// one at a time, over the picture of every flight, took most of the test's
// time under the sanitizers.
bool onlyPaletteColours(const std::vector<std::uint8_t>& pixels) {
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= pixels.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, pixels.data() + i, 8);
        seen |= eight;
    }
    for (; i < pixels.size(); ++i) seen |= pixels[i];
    return (seen & 0xF0F0F0F0F0F0F0F0u) == 0;
}

// Which guns fire at the angle under test; an idle gun drops its shell at
// speed 0 straight onto its own ground.
enum class Guns { Both, LeftOnly, RightOnly };
const char* gunsName(Guns g) { return g == Guns::Both ? "both guns" : g == Guns::LeftOnly ? "left gun" : "right gun"; }

// One flight from a fresh battlefield; returns whether an offset met the 16-bit bound.
bool flyAndCheck(const Extreme& e, Guns guns, int degrees) {
    StepRecorder b(false, kMaxTime);
    installBackend(&b);
    game = GameState{};
    game.scoreMaximum = 32767;  // no hit may end the match
    setScreenMode(BattleScreen);
    setUpBattlefield(1);

    // As the round loop aims and places both guns.
    const PerSide<bool> aims{guns != Guns::RightOnly, guns != Guns::LeftOnly};
    const PerSide<double> degreesOf{aims[Left] ? degrees : 0.0, aims[Right] ? degrees : 0.0};
    const PerSide<double> angle{radiansOf(degreesOf[Left]), radiansOf(180 - degreesOf[Right])};
    const PerSide<double> speed{aims[Left] ? e.speed : 0.0, aims[Right] ? e.speed : 0.0};
    const PerSide<Muzzle> muzzle = muzzlePoints();
    std::string ended;
    try {
        fireShots(muzzle[Left].x, muzzle[Left].y, angle[Left], speed[Left], muzzle[Right].x, muzzle[Right].y,
                  angle[Right], speed[Right], e.wind);
    } catch (const ProgramEnd& end) {
        ended = end.reason;
    }
    EXPECT_EQ(ended, "") << "the flight did not end by itself, after " << b.steps.size() << " steps";
    if (!ended.empty() || b.steps.empty()) {
        ADD_FAILURE() << "no complete flight to check";
        return false;
    }

    const FlightStep& last = b.steps.back();
    EXPECT_TRUE((last.shellY[Left] > kHeight && last.shellY[Right] > kHeight) ||
                (last.life[Left] <= 0 && last.life[Right] <= 0));

    bool saturated = false;
    double t = 0;
    for (std::size_t n = 0; n < b.steps.size(); ++n) {
        const FlightStep& s = b.steps[n];
        const int step = static_cast<int>(n) + 1;
        t += static_cast<double>(0.1f);
        if (!s.screenIntact) {
            ADD_FAILURE() << "the framebuffer changed its size at step " << step;
            return saturated;
        }
        for (Side side : {Left, Right}) {
            const bool flew = n == 0 || b.steps[n - 1].life[side] >= 13;
            if (flew) {
                const Exact exact = exactOffset(angle[side], speed[side], e.wind, t);
                expectSaturated(exact.x, s.x[side], "x", step, saturated);
                expectSaturated(exact.y, s.y[side], "y", step, saturated);
            } else {
                // A struck shell stays where it struck.
                EXPECT_EQ(s.x[side], b.steps[n - 1].x[side]) << "step " << step;
                EXPECT_EQ(s.y[side], b.steps[n - 1].y[side]) << "step " << step;
            }
        }
    }

    const Screen& sc = screen();
    EXPECT_EQ(sc.pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    EXPECT_TRUE(onlyPaletteColours(sc.pixels));
    return saturated;
}

TEST(PaletteCheck, FindsAColourAboveFifteenAtAnyPlace) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight + 3, 15);
    EXPECT_TRUE(onlyPaletteColours(pixels));
    for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, pixels.size() - 4, pixels.size() - 1}) {
        for (const std::uint8_t colour : {std::uint8_t{16}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
            std::vector<std::uint8_t> bad = pixels;
            bad[at] = colour;
            EXPECT_FALSE(onlyPaletteColours(bad)) << "colour " << int{colour} << " at " << at;
        }
    }
}

class AimingExtremes : public ::testing::TestWithParam<Extreme> {};

TEST_P(AimingExtremes, EveryAngleOfEitherGunEndsItsFlightInsideTheRingsAndTheScreen) {
    const Extreme e = GetParam();
    for (Guns guns : {Guns::Both, Guns::LeftOnly, Guns::RightOnly}) {
        int saturatedFlights = 0;
        for (int degrees = -180; degrees <= 180; ++degrees) {
            SCOPED_TRACE(describe(e) + ", " + gunsName(guns) + " at " + std::to_string(degrees) + " degrees");
            saturatedFlights += flyAndCheck(e, guns, degrees);
            if (HasFailure()) return;  // one failing angle tells enough
        }
        // The fast shells fly far enough off the screen to meet the 16-bit bound.
        SCOPED_TRACE(gunsName(guns));
        if (e.speed == 500) {
            EXPECT_GT(saturatedFlights, 0);
        } else {
            EXPECT_EQ(saturatedFlights, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndWinds, AimingExtremes,
                         ::testing::Values(Extreme{0, -5}, Extreme{0, 5}, Extreme{500, -5}, Extreme{500, 5}),
                         [](const ::testing::TestParamInfo<Extreme>& p) {
                             return std::string(p.param.speed == 0 ? "Speed0" : "Speed500") +
                                    (p.param.wind < 0 ? "WindMinus5" : "WindPlus5");
                         });

}  // namespace
namespace {

// Trails are drawn from the shell back and erased from the other end.
TEST(FlightTrails, AFinishedFlightLeavesNoTrailInTheSky) {
    struct Case {
        Side side;
        int degrees;
    };
    const Case cases[] = {{Left, 10},  {Left, 30},  {Left, 45},  {Left, 60},
                          {Right, 10}, {Right, 30}, {Right, 45}, {Right, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side == Left ? "left" : "right") + " gun at " + std::to_string(c.degrees));
        HeadlessBackend b;
        installBackend(&b);
        game = GameState{};
        game.scoreMaximum = 32767;
        setScreenMode(BattleScreen);
        // Flat ground at y = 175, the muzzles 43 above it.
        game.terrainAmplitude = 0;
        game.terrainSlope = 0;
        game.terrainOffset = 0;
        setUpBattlefield(0);
        const double aimed = radiansOf(c.side == Left ? c.degrees : 180 - c.degrees);
        const double idle = radiansOf(c.side == Left ? 180 : 0);
        if (c.side == Left)
            fireShots(40, 132, aimed, 40, 613, 132, idle, 0, 0);
        else
            fireShots(40, 132, idle, 0, 613, 132, aimed, 40, 0);

        // The sky between the fortresses, above where the shell struck.
        const Screen& sc = screen();
        int lit = 0;
        for (int y = 60; y <= 170; ++y)
            for (int x = 70; x <= 570; ++x) lit += sc.pixels[static_cast<std::size_t>(y) * kWidth + x] != 0;
        EXPECT_EQ(lit, 0);
    }
}

}  // namespace
