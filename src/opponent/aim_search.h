// Finding an aim that hits, by flying trial shells over the whole-number aims
// the panel allows: for each angle the speed is solved, not tried one by one.
// Both searches go one trial shell at a time, so that their work can be
// spread over as many calls as it takes and never holds the game up.
#pragma once

#include <optional>

#include "state/game_state.h"

struct Aim {
    int angle = 0;  // degrees
    int speed = 0;  // m/s
    bool operator==(const Aim&) const = default;
};

// The speeds low..high at one angle all hit; centreReach is where the middle
// one comes down, measured as reachOf does.
struct HitWindow {
    int angle = 0;
    int low = 0;
    int high = 0;
    float centreReach = 0;
};

inline constexpr int kFastestSpeed = 500;

// The whole-number speed at which a shell fired at this angle comes down
// nearest to the given reach (the faster, the farther).
class SpeedSolver {
public:
    SpeedSolver(Side shooter, double wind, int angle, float reach);
    // Flies one trial shell, adding its flight steps to `steps`; true once the speed stands.
    bool step(int& steps);
    bool done() const { return done_; }
    int speed() const { return lo_; }

private:
    Side shooter_;
    double wind_;
    int angle_;
    float reach_;
    int lo_ = 0, hi_ = kFastestSpeed;
    std::optional<float> atLow_;  // how far beyond the reach the slowest one found comes down
    bool done_ = false;
};

// The whole search of a SpeedSolver at once.
int speedForReach(Side shooter, double wind, int angle, float reach);

// Looks for a hit window at the preferred angle first, then one degree to
// either side, two degrees, and so on within the angles a player would aim at.
class HitSearch {
public:
    HitSearch(Side shooter, double wind, int preferredAngle);
    // Flies trial shells until their flight steps reach `budget` (at least
    // one shell); true once the search has ended, and then window() holds
    // what it found.
    bool advance(int budget);
    bool done() const { return done_; }
    const std::optional<HitWindow>& window() const { return window_; }
    // Trial shells flown so far, and their flight steps.
    int shells() const { return shells_; }
    int steps() const { return steps_; }

    static constexpr int kLowestAngle = 5;
    static constexpr int kHighestAngle = 85;

private:
    enum class Phase { NextAngle, Solve, Scan, WidenDown, WidenUp, Centre };
    void step();
    bool hits(int speed);

    Side shooter_;
    double wind_;
    int preferred_;
    int distance_ = 0;  // degrees from the preferred angle of the angle tried next
    int turn_ = 0;      // above (0) or below (1) the preferred angle
    Phase phase_ = Phase::NextAngle;
    HitWindow trying_;
    std::optional<SpeedSolver> solver_;
    int scan_ = 0;  // the scan's next candidate: solved, +1, -1, +2, -2, ...
    bool done_ = false;
    int shells_ = 0;
    int steps_ = 0;
    std::optional<HitWindow> window_;
};
