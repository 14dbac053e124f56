/*
 * Checks how music strings become tones and how the console plays them. parseMusic turns each note
 * into two tones, the sound and a silence after it, and a rest into a single silent one; octave
 * and length live in a MusicState that the caller passes from string to string. The later tests go
 * through playMusic and beep, where the console keeps that state itself and the headless clock
 * shows how long the playing took.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/music.h"

namespace {

// Equal temperament around the a of octave 4 at 880 Hz.
double pitch(int semitonesFromA4) { return 880.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// These are 9, 5 and 2 semitones below the a at 880 Hz, for example 880 * 2^(-9/12) = 523.25 for
// the c.
constexpr double kC4 = 523.2511306011972, kE4 = 659.2551138257398, kG4 = 783.9908719634985;

void expectTones(const std::vector<Tone>& got, const std::vector<Tone>& want, const std::string& music) {
    // Stops before the loop could index past the shorter list. It leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << music;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].frequency, want[i].frequency, 1e-6) << music << " tone " << i;
        EXPECT_NEAR(got[i].seconds, want[i].seconds, 1e-12) << music << " tone " << i;
    }
}

TEST(MusicTest, NotesSoundSevenEighthsOfTheirLengthAndRestsAreSilent) {
    // A whole note lasts 2 seconds, so length n lasts 2/n: 1/6 s for l12, 2/3 s for l3 and 1/20 s
    // for l40.
    const double sixth = 2.0 / 12, third = 2.0 / 3, fortieth = 2.0 / 40;
    struct Case {
        std::string music;
        std::vector<Tone> tones;
    };
    // A number right after a note or rest applies to that one alone: in "l40gp64g" the second g is
    // again a 40th. A dot adds half, so "c." lasts 0.75 s, 0.65625 of it sounding. l999 counts as
    // l64: 2/64 s, of which 7/8 is 0.02734375.
    const std::vector<Case> cases{
        {"l12ccecel3g",
         {{kC4, sixth * 7 / 8}, {0, sixth / 8}, {kC4, sixth * 7 / 8}, {0, sixth / 8},
          {kE4, sixth * 7 / 8}, {0, sixth / 8}, {kC4, sixth * 7 / 8}, {0, sixth / 8},
          {kE4, sixth * 7 / 8}, {0, sixth / 8}, {kG4, third * 7 / 8}, {0, third / 8}}},
        {"p64", {{0, 0.03125}}},
        {"l40gp64g", {{kG4, fortieth * 7 / 8}, {0, fortieth / 8}, {0, 0.03125}, {kG4, fortieth * 7 / 8}, {0, fortieth / 8}}},
        {"c", {{kC4, 0.4375}, {0, 0.0625}}},                // a quarter note at tempo 120
        {"c8", {{kC4, 0.21875}, {0, 0.03125}}},             // its own length
        {"c.", {{kC4, 0.65625}, {0, 0.09375}}},             // dotted
        {"p", {{0, 0.5}}},                                  // a rest of the current length
        {"l0c", {{kC4, 1.75}, {0, 0.25}}},                  // lengths clamp to 1..64
        {"l999c", {{kC4, 0.02734375}, {0, 0.00390625}}},
        {"", {}},
        {"x? 1,c", {{kC4, 0.4375}, {0, 0.0625}}},           // unknown characters are skipped
        {"l", {}},
    };
    for (const Case& c : cases) {
        // A new state for each case, or the length set by one string would carry into the next.
        MusicState state;
        expectTones(parseMusic(c.music, state), c.tones, c.music);
    }
}

TEST(MusicTest, PitchIsEqualTemperamentWithTheAOfOctaveFourAt880Hz) {
    struct Case {
        std::string music;
        double frequency;
    };
    // Each octave step halves or doubles the frequency: from octave 4 down to 0 is 880 / 16 = 55,
    // up to 6 is 880 * 4 = 3520. Steps beyond either end change nothing.
    const std::vector<Case> cases{
        {"a", 880.0},
        {"A", 880.0},
        {"<a", 440.0},
        {"<c", 261.6255653005986},  // middle c begins octave 3
        {">a", 1760.0},
        {"b", pitch(2)},
        {"a#", pitch(1)},
        {"a+", pitch(1)},
        {"a-", pitch(-1)},
        {"o0a", 55.0},
        {"<<<<<<<<a", 55.0},        // octave 0 is the lowest
        {">>>>>>>a", 3520.0},       // octave 6 the highest
        {"o9a", 3520.0},
    };
    for (const Case& c : cases) {
        MusicState state;
        const std::vector<Tone> tones = parseMusic(c.music, state);
        // A single note gives its sound and its silence; only the first of the two has a pitch.
        ASSERT_EQ(tones.size(), 2u) << c.music;
        EXPECT_NEAR(tones[0].frequency, c.frequency, 1e-6) << c.music;
    }
}

TEST(MusicTest, OctaveAndLengthCarryOverToTheNextString) {
    MusicState state;
    EXPECT_TRUE(parseMusic("l8>", state).empty());
    EXPECT_EQ(state.octave, 5);
    EXPECT_EQ(state.length, 8);
    // Octave 5 doubles 880 to 1760, and an eighth lasts 0.25 s, split into 0.21875 of sound and
    // 0.03125 of silence.
    expectTones(parseMusic("a", state), {{1760.0, 0.21875}, {0, 0.03125}}, "a after l8>");
    // A note's own length and a rest's leave the current length alone.
    parseMusic("a2p1", state);
    EXPECT_EQ(state.length, 8);
}

struct PlayMusicTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override { installBackend(&headless); }
};

TEST_F(PlayMusicTest, PlaysUntilTheLastToneEndsAndKeepsItsStateBetweenCalls) {
    playMusic("l8");
    playMusic("c");
    // "l8" has no tones and takes no time, yet it is logged as an event of its own; the c then
    // lasts 2/8 s.
    EXPECT_DOUBLE_EQ(headless.now(), 0.25);
    ASSERT_EQ(headless.events().size(), 2u);
    EXPECT_EQ(headless.events()[1].event, "music");
    EXPECT_EQ(headless.events()[1].detail, "c");

    // A new game starts at octave 4, length 4 again.
    HeadlessBackend fresh;
    installBackend(&fresh);
    playMusic("c");
    // Back at length 4 the same c lasts 0.5 s; with the l8 kept it would be 0.25.
    EXPECT_DOUBLE_EQ(fresh.now(), 0.5);
    installBackend(&headless);
}

// The tones the console hands to the backend, as well as the headless record.
struct ToneRecorder : HeadlessBackend {
    std::vector<Tone> tones;
    void sound(const Sound& sound) override {
        // Appends, so the tones of several sounds would collect in playing order.
        tones.insert(tones.end(), sound.tones.begin(), sound.tones.end());
        HeadlessBackend::sound(sound);
    }
};

TEST_F(PlayMusicTest, BeepIsAQuarterSecondAt800Hz) {
    ToneRecorder recorder;
    installBackend(&recorder);
    beep();
    ASSERT_EQ(recorder.events().size(), 1u);
    EXPECT_EQ(recorder.events()[0].event, "beep");
    EXPECT_DOUBLE_EQ(recorder.now(), 0.25);
    // One tone over the full quarter second: unlike a note, a beep has no silence at its end.
    expectTones(recorder.tones, {{800.0, 0.25}}, "beep");
    installBackend(&headless);
}

}  // namespace
