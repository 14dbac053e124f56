// How the computer player aims at its level: it finds a hit, misses it on
// purpose by its level's error, and after a miss on the same landscape walks
// in from where its shell came down.
#pragma once

#include <cstdint>
#include <optional>

#include "opponent/aim_search.h"
#include "opponent/own_random.h"
#include "state/game_state.h"

// Spreads in pixels of reach towards the other fortress (about 60 pixels wide).
struct Level {
    double firstMiss;  // of the first shot on a new landscape
    double keptMiss;   // share of the last shot's miss that the next one keeps
    double walkMiss;   // added to every later shot
};

inline constexpr int kLowestLevel = 1;
inline constexpr int kHighestLevel = 5;
inline constexpr int kDefaultLevel = 3;

// The table of levels 1 (a beginner) to 5 (rarely misses twice).
const Level& levelOf(int level);

// What a player sees of the field: the landscape's numbers and the wind.
struct FieldSeen {
    float amplitude = 0, slope = 0, offset = 0;
    double wind = 0;
    bool operator==(const FieldSeen&) const = default;
};
// The field as the game shows it now.
FieldSeen fieldNow();

class Marksman {
public:
    Marksman(Side side, int level, std::uint64_t seed);

    // Starts the thinking for a new shot on the field now shown. `fallX` is
    // where the last shell came down, when the player saw it come down; on
    // the same field without one, the aim stays as it was.
    void beginAim(const FieldSeen& field, std::optional<float> fallX);
    // Thinks on for about `budget` flight steps of trial shells (at least one
    // shell); true once the aim stands.
    bool think(int budget);
    bool ready() const { return ready_; }
    Aim aim() const { return aim_; }
    // Trial shells of the current aim so far (for the cost figures).
    int shells() const { return shells_; }

private:
    void solve();

    Side side_;
    Level level_;
    OwnRandom random_;
    std::optional<FieldSeen> field_;
    std::optional<HitWindow> window_;
    std::optional<HitSearch> search_;
    std::optional<SpeedSolver> solver_;
    int shells_ = 0;
    double miss_ = 0;  // intended reach beyond the hit window's middle
    bool ready_ = false;
    Aim aim_;
};
