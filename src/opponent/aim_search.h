// Finding an aim that hits, by flying trial shells over the whole-number aims
// the panel allows: for each angle the speed is solved, not tried one by one.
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

// The whole-number speed at which a shell fired at this angle comes down
// nearest to the given reach (landing farther the faster it flies).
int speedForReach(Side shooter, double wind, int angle, float reach);

// Looks for a hit window at the preferred angle first, then one degree to
// either side, two degrees, and so on within the angles a player would aim
// at. The search can be done in parts: advance() flies at most about
// `budget` trial shells, so a long search never holds the game up.
class HitSearch {
public:
    HitSearch(Side shooter, double wind, int preferredAngle);
    // True once the search has ended; then window() holds what it found.
    bool advance(int budget);
    bool done() const { return done_; }
    const std::optional<HitWindow>& window() const { return window_; }
    // Trial shells flown so far.
    int shells() const { return shells_; }

    static constexpr int kLowestAngle = 5;
    static constexpr int kHighestAngle = 85;

private:
    std::optional<HitWindow> tryAngle(int angle);

    Side shooter_;
    double wind_;
    int preferred_;
    int distance_ = 0;  // degrees from the preferred angle tried next
    bool done_ = false;
    int shells_ = 0;
    std::optional<HitWindow> window_;
};
