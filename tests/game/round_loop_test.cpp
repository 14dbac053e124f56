#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "field/terrain.h"
#include "state/game_state.h"
#include "state/pi.h"
#include "platform/console.h"
#include "shot/flight.h"
#include "support/headless_test.h"
#include "support/round_setup.h"

namespace {

// Keeps the landscape and wind of the first round: as after a miss.
std::function<void()> keepField(double wind, float amplitude = 0, float offset = 0, float slope = 0) {
    return [=] {
        game.newTerrain = 0;
        game.wind = wind;
        game.terrainAmplitude = amplitude;
        game.terrainOffset = offset;
        game.terrainSlope = slope;
    };
}

std::string cols(const Snapshot& s, int row, int first, int last) {
    return s.textRow(row).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

TEST(RoundLoop, WindReadOutAndFlagFollowTheWind) {
    struct Case {
        double wind;
        const char* readOut;  // row 2, columns 38-42
        int tipX;             // where the cloth ends, at y = g - 7 = 168
    };
    const Case cases[] = {{0, " 0.00", 320}, {4.2, " 4.20", 330}, {-4.99, "-4.99", 308}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readOut);
        const HeadlessRun run = playRoundsFrom("snap aim\nkey F1\n", keepField(c.wind));
        const Snapshot& s = run.snap("aim");
        EXPECT_EQ(cols(s, 1, 39, 42), "Wind");
        EXPECT_EQ(cols(s, 2, 38, 42), c.readOut);
        EXPECT_EQ(cellFg(s, 1, 39), 13);
        EXPECT_EQ(cellFg(s, 2, 42), 13);
        // 4.2 puts the tip at 330.5 and -4.99 at 307.525: halves go to even.
        EXPECT_EQ(s.pixel(c.tipX, 168), 13);
        EXPECT_NE(s.pixel(c.tipX + (c.wind < 0 ? -1 : 1), 168), 13);
        if (c.wind == 0) {
            for (int y = 165; y <= 168; ++y) EXPECT_EQ(s.pixel(320, y), 13) << y;
            for (int y = 169; y <= 175; ++y) EXPECT_EQ(s.pixel(320, y), 7) << y;
            EXPECT_EQ(countPixels(s, 13, {321, 150, 639, 180}) + countPixels(s, 13, {0, 150, 319, 180}), 0);
        }
    }
}

TEST(RoundLoop, ClothRunsBetweenTheRoundedHeightsOfThePoleTop) {
    struct Case {
        float offset;  // amplitude 150: g = 100.5 or 101.5 at x = 320
        int clothFrom, poleTo;
    };
    // g = 100.5: lines 90 (90.5 rounded) to 94 (93.5 rounded), five of them;
    // g = 101.5: 92 to 94, three. The pole runs from g to g - 10.
    const Case cases[] = {{0.5f, 90, 100}, {1.5f, 92, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clothFrom);
        const HeadlessRun run = playRoundsFrom("snap aim\nkey F1\n", keepField(0, 150, c.offset));
        const Snapshot& s = run.snap("aim");
        EXPECT_EQ(s.pixel(320, c.clothFrom - 1), 0);
        for (int y = c.clothFrom; y <= 94; ++y) EXPECT_EQ(s.pixel(320, y), 13) << y;
        for (int y = 95; y <= c.poleTo; ++y) EXPECT_EQ(s.pixel(320, y), 7) << y;
    }
}

TEST(RoundLoop, ScoreLineShowsBlueRightAlignedAndRedWithoutItsBlank) {
    struct Case {
        PerSide<std::int16_t> score;
        const char* text;  // from column 37
    };
    const Case cases[] = {{{5, 7}, " 5 : 7"}, {{0, 0}, " 0 : 0"}, {{100, 0}, "%100 : 0"}, {{3, 12}, " 3 : 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HeadlessRun run = playRoundsFrom("snap aim\nkey F1\n", [&c] {
            keepField(1)();
            game.score = c.score;
            game.scoreMaximum = 200;
        });
        const Snapshot& s = run.snap("aim");
        const std::string text = c.text;
        EXPECT_EQ(cols(s, 4, 37, 36 + static_cast<int>(text.size())), text);
        EXPECT_EQ(cellFg(s, 4, 38), 1);
        const int colon = 37 + static_cast<int>(text.find(':'));
        EXPECT_EQ(cellFg(s, 4, colon), 13);
        EXPECT_EQ(cellFg(s, 4, colon + 2), 4);
    }
}

TEST(RoundLoop, FirstRoundRollsTheWindOnACleanField) {
    const HeadlessRun run = playRoundsFrom("snap aim\nkey F1\n", nullptr);
    const Snapshot& s = run.snap("aim");
    EXPECT_NE(s.state.wind, 0);
    EXPECT_GT(s.state.wind, -5);
    EXPECT_LE(s.state.wind, 5);
    // Reseeded from the clock (43200) after the landscape, the draws are
    // 0.32261467 and 0.46089226: (r1 - 0.5) * (r2 - 0.5) * 20 in double. The
    // product in singles would be 0.13874278962612152.
    EXPECT_EQ(s.state.wind, 0x1.1c252dacacp-3);  // 0.1387427872009539
    EXPECT_NE(s.state.terrainAmplitude, 0);
    EXPECT_EQ(s.state.shotAngle, (PerSide<double>{0, 0}));
    EXPECT_EQ(s.state.speed, (PerSide<double>{0, 0}));
}

// A marker in the sky shows whether the next round cleared the screen.
const PixelRect kMarker{300, 60, 309, 69};

TEST(RoundLoop, MissKeepsFieldAndPictureAndAHitRenewsThem) {
    // Both shells drop from their muzzles: a miss.
    const HeadlessRun miss = playRoundsFrom("key Space 0\nwait 5\nsnap next\nkey F1\n", [] {
        keepField(1.25)();
        fillBox(kMarker.x1, kMarker.y1, kMarker.x2, kMarker.y2, 6);
    });
    const Snapshot& afterMiss = miss.snap("next");
    EXPECT_EQ(afterMiss.state.newTerrain, 0);
    EXPECT_EQ(afterMiss.state.wind, 1.25);
    EXPECT_EQ(afterMiss.state.terrainAmplitude, 0);
    EXPECT_EQ(countPixels(afterMiss, 6, kMarker), 100);
    EXPECT_EQ(cols(afterMiss, 4, 37, 42), " 0 : 0");

    // Blue at 30 degrees and 76 m/s over the flat ground strikes the red fortress.
    const HeadlessRun hit = playRoundsFrom(
        "key w w w w w w a w w w w w w w s s s s s s Space 0\nwait 8\nsnap next\nkey F1\n", [] {
            keepField(1.25)();
            fillBox(kMarker.x1, kMarker.y1, kMarker.x2, kMarker.y2, 6);
        });
    const Snapshot& afterHit = hit.snap("next");
    EXPECT_EQ(afterHit.state.score[Left], 1);
    EXPECT_EQ(afterHit.state.newTerrain, -1);
    EXPECT_NE(afterHit.state.wind, 1.25);
    EXPECT_NE(afterHit.state.terrainAmplitude, 0);
    EXPECT_EQ(countPixels(afterHit, 6, kMarker), 0);
    EXPECT_EQ(cols(afterHit, 4, 37, 42), " 1 : 0");
    // The angle of the last shot comes back, in degrees.
    EXPECT_EQ(afterHit.state.shotAngle[Left], 30);
    EXPECT_EQ(afterHit.state.speed[Left], 76);
}

TEST(RoundLoop, ShotStartsFromTheMuzzlesWithRadiansMirroredForTheRightGun) {
    // Slope 0.1: the ground is 180 at x = 50 and 239.3 at x = 643 (179 and
    // 236.3 under the muzzles themselves). Both shells drop at speed 0.
    const HeadlessRun run = playRoundsFrom("key w w w w w w w w w Space 0\nwait 1.5\nsnap flight\nkey x\nwait 5\nkey F1\n",
                                     keepField(0, 0, 0, 0.1f));
    const Snapshot& s = run.snap("flight");
    EXPECT_DOUBLE_EQ(s.state.shotAngle[Left], 0.7853981634);   // 45 degrees
    EXPECT_DOUBLE_EQ(s.state.shotAngle[Right], 3.1415926536);  // 0 degrees, mirrored
    EXPECT_EQ(s.state.aimAngle[Left], 45);
    EXPECT_EQ(s.state.aimAngle[Right], 0);
    ASSERT_EQ(s.state.shellLife[Left], 13) << "still in flight";
    const int slot = s.state.trackIndex;
    EXPECT_EQ(s.state.shellX[Left], 40);
    EXPECT_EQ(s.state.shellX[Right], 613);
    EXPECT_FLOAT_EQ(s.state.shellY[Left] + s.state.trackY[Left][slot], 137);
    EXPECT_FLOAT_EQ(s.state.shellY[Right] + s.state.trackY[Right][slot], 196.3f);
    // The next round aims from the degrees again.
    EXPECT_EQ(run.snap("end").state.shotAngle[Left], 45);
}

TEST(RoundLoop, FireTunePlaysOnlyWithSoundOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        const HeadlessRun run = playRoundsFrom("key Space 0\nwait 4\nkey F1\n", [sound] {
            keepField(0)();
            game.soundOn = static_cast<std::int16_t>(sound);
        });
        const std::vector<std::string> music = eventDetails(run, "music");
        int fire = 0;
        for (const std::string& m : music) fire += m == "l12ccecel3g";
        EXPECT_EQ(fire, sound);
        // The flight follows the pause and the tune.
        const auto firstRest = std::find(music.begin(), music.end(), "p64");
        ASSERT_NE(firstRest, music.end());
        if (sound != 0) {
            EXPECT_EQ(std::find(music.begin(), music.end(), "l12ccecel3g") + 1, firstRest);
        }
        if (sound == 0) {
            // Both confirm at once, silently; the one-second pause alone comes before the flight.
            EXPECT_EQ(eventTimes(run, "music").front(), 1.0);
        }
    }
}

// Blue's aim (degrees a multiple of 5) that strikes the red fortress on the
// field of the snapshot, found by flying the shot; false when none does.
bool findHit(const GameState& field, int& degrees, int& speed) {
    for (degrees = 5; degrees <= 85; degrees += 5)
        for (speed = 20; speed <= 500; speed += 2) {
            HeadlessBackend quiet;
            installBackend(&quiet);
            game = field;
            game.scoreMaximum = 1000;
            setScreenMode(BattleScreen);
            const PerSide<Muzzle> muzzle = muzzlePoints();
            fireShots(muzzle[Left].x, muzzle[Left].y, radiansOf(degrees), speed, muzzle[Right].x, muzzle[Right].y,
                      radiansOf(180), 0, field.wind);
            if (game.fortressHit[Right]) return true;
        }
    return false;
}

TEST(WholeMatch, RunsFromTheTitleToTheWinnersMessageAndEndsWithStatusZero) {
    const std::string setup =
        "key x\nwait 3\nkey n\ntype Blue\nkey Enter\ntype Red\nkey Enter\ntype 1\nkey Enter\n"
        "wait 2\nkey Enter\nwait 2\nkey Enter\nwait 2\n";
    const HeadlessRun look = runHeadless(setup + "snap field\nkey F1\n");
    const GameState field = look.snap("field").state;
    int degrees = 0, speed = 0;
    ASSERT_TRUE(findHit(field, degrees, speed));

    std::string aim = "key";
    for (int i = 0; i < degrees / 5; ++i) aim += " w";
    aim += " a";
    for (int i = 0; i < speed / 10; ++i) aim += " w";
    for (int i = 0; i < speed % 10; ++i) aim += " s";
    const std::string script = setup + aim + " Space 0\nwait 10\nsnap won\nkey x\n";
    SCOPED_TRACE(script);

    const HeadlessRun match = runHeadless(script);
    EXPECT_EQ(match.exitCode, 0);
    EXPECT_EQ(match.endReason, "endProgram");
    const Snapshot& won = match.snap("won");
    EXPECT_EQ(rowText(won, 1), "Blue won.");
    EXPECT_EQ(won.state.won, (PerSide<std::int16_t>{-1, 0}));
    EXPECT_EQ(won.state.score, (PerSide<std::int16_t>{0, 0}));
    EXPECT_EQ(match.count("shell"), 0);

    // The same script through the program itself.
    const std::filesystem::path program = std::filesystem::path(TOLMARK_BINARY_DIR) / "tolmark-headless";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tolmark-whole-match-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "match.txt") << script;
    const std::string command = program.string() + " --out " + (dir / "out").string() + " " +
                                (dir / "match.txt").string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream events(dir / "out" / "events.jsonl");
    std::string line, last;
    while (std::getline(events, line)) last = line;
    EXPECT_NE(last.find("\"endProgram\""), std::string::npos) << last;
    std::filesystem::remove_all(dir);
}

}  // namespace
