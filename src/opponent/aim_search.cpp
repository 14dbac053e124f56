#include "opponent/aim_search.h"

#include "opponent/shell_trace.h"

namespace {

constexpr int kFastest = 500;
// How far from the solved speed a hit is still looked for (the shell may pass
// over or under the box at the very speed that reaches its middle).
constexpr int kWindowSearch = 8;

float reachAt(Side shooter, double wind, int angle, int speed, int& shells) {
    ++shells;
    return reachOf(shooter, traceShell(shooter, angle, speed, wind).x);
}

int solveSpeed(Side shooter, double wind, int angle, float reach, int& shells) {
    // The slowest speed that comes down at the reach or beyond.
    int lo = 0;
    int hi = kFastest;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (reachAt(shooter, wind, angle, mid, shells) >= reach) hi = mid;
        else lo = mid + 1;
    }
    if (lo > 0) {
        const float above = reachAt(shooter, wind, angle, lo, shells) - reach;
        const float below = reach - reachAt(shooter, wind, angle, lo - 1, shells);
        if (below < above) return lo - 1;
    }
    return lo;
}

}  // namespace

int speedForReach(Side shooter, double wind, int angle, float reach) {
    int shells = 0;
    return solveSpeed(shooter, wind, angle, reach, shells);
}

HitSearch::HitSearch(Side shooter, double wind, int preferredAngle)
    : shooter_(shooter), wind_(wind), preferred_(preferredAngle) {}

std::optional<HitWindow> HitSearch::tryAngle(int angle) {
    const Side target = shooter_ == Left ? Right : Left;
    const float fortressReach = reachOf(shooter_, game.fortressCentreX[target]);
    const int solved = solveSpeed(shooter_, wind_, angle, fortressReach, shells_);
    auto hits = [&](int speed) {
        ++shells_;
        return speed >= 0 && speed <= kFastest && traceShell(shooter_, angle, speed, wind_).hit;
    };
    int found = -1;
    for (int d = 0; d <= kWindowSearch && found < 0; ++d) {
        if (hits(solved + d)) found = solved + d;
        else if (d > 0 && hits(solved - d)) found = solved - d;
    }
    if (found < 0) return std::nullopt;
    HitWindow window{angle, found, found, 0};
    while (hits(window.low - 1)) --window.low;
    while (hits(window.high + 1)) ++window.high;
    const int middle = (window.low + window.high) / 2;
    window.centreReach = reachAt(shooter_, wind_, angle, middle, shells_);
    return window;
}

bool HitSearch::advance(int budget) {
    const int stop = shells_ + budget;
    while (!done_ && shells_ < stop) {
        const int span = kHighestAngle - kLowestAngle;
        if (distance_ > span) {
            done_ = true;
            break;
        }
        const int sides = distance_ == 0 ? 1 : 2;
        for (int i = 0; i < sides && !window_; ++i) {
            const int angle = i == 0 ? preferred_ + distance_ : preferred_ - distance_;
            if (angle >= kLowestAngle && angle <= kHighestAngle) window_ = tryAngle(angle);
        }
        ++distance_;
        if (window_) done_ = true;
    }
    return done_;
}
