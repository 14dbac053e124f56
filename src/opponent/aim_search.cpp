/*
 * Finds the speeds that hit by flying trial shells through traceShell. SpeedSolver halves a range
 * of whole speeds and then settles between two neighbours. HitSearch is a state machine: each
 * angle gets a solver, the speeds around its result are scanned, and the first hit is widened
 * downwards, then upwards, before its middle is measured. Flight steps are added up along the way,
 * and advance stops by that total.
 */
#include "opponent/aim_search.h"

#include "opponent/shell_trace.h"

namespace {

// How far from the solved speed a hit is still looked for (the shell may pass
// over or under the box at the very speed that reaches its middle).
constexpr int kWindowSearch = 8;

float reachAt(Side shooter, double wind, int angle, int speed, int& steps) {
    const ShellFall fall = traceShell(shooter, angle, speed, wind);
    steps += fall.steps;
    return reachOf(shooter, fall.x);
}

}  // namespace

SpeedSolver::SpeedSolver(Side shooter, double wind, int angle, float reach)
    : shooter_(shooter), wind_(wind), angle_(angle), reach_(reach) {}

bool SpeedSolver::step(int& steps) {
    if (done_) return true;
    // Halving 0..500 takes at most nine shells. It relies on reach growing with speed; when even
    // 500 falls short, lo_ ends there.
    if (lo_ < hi_) {
        // The slowest speed that comes down at the reach or beyond.
        const int mid = (lo_ + hi_) / 2;
        if (reachAt(shooter_, wind_, angle_, mid, steps) >= reach_) hi_ = mid;
        else lo_ = mid + 1;
        return false;
    }
    if (lo_ == 0) return done_ = true;
    // Then whichever of it and the next slower one comes down nearer.
    if (!atLow_) {
        // Kept for the next call, since each call flies one shell. It is negative when even the
        // fastest speed falls short, and then that speed stands.
        atLow_ = reachAt(shooter_, wind_, angle_, lo_, steps) - reach_;
        return false;
    }
    const float below = reach_ - reachAt(shooter_, wind_, angle_, lo_ - 1, steps);
    // Landing 6 beyond against 4 short picks the slower speed; a tie keeps the faster.
    if (below < *atLow_) --lo_;
    return done_ = true;
}

int speedForReach(Side shooter, double wind, int angle, float reach) {
    SpeedSolver solver(shooter, wind, angle, reach);
    int steps = 0;
    while (!solver.step(steps)) {
    }
    return solver.speed();
}

HitSearch::HitSearch(Side shooter, double wind, int preferredAngle)
    : shooter_(shooter), wind_(wind), preferred_(preferredAngle) {}

bool HitSearch::hits(int speed) {
    // Counting these as misses is what stops the widening at both ends of the range.
    if (speed < 0 || speed > kFastestSpeed) return false;
    const ShellFall fall = traceShell(shooter_, trying_.angle, speed, wind_);
    steps_ += fall.steps;
    return fall.hit;
}

bool HitSearch::advance(int budget) {
    // steps_ runs over the whole search: with 7000 flown and a budget of 3000 it stops at 10000
    // or, as no shell is cut short, a little past it.
    const int stop = steps_ + budget;
    const int first = shells_;
    while (!done_ && (steps_ < stop || shells_ == first)) step();
    return done_;
}

void HitSearch::step() {
    switch (phase_) {
    case Phase::NextAngle: {
        // Both ends of the range have been passed by now, so the search ends with window_ empty.
        if (distance_ > kHighestAngle - kLowestAngle) {
            done_ = true;
            return;
        }
        // From a preferred 45 the order is 45, 46, 44, 47, 43.
        const int angle = turn_ == 0 ? preferred_ + distance_ : preferred_ - distance_;
        if (turn_ == 0 && distance_ > 0) turn_ = 1;
        else {
            turn_ = 0;
            ++distance_;
        }
        if (angle < kLowestAngle || angle > kHighestAngle) return;
        const Side target = shooter_ == Left ? Right : Left;
        trying_ = HitWindow{angle, 0, 0, 0};
        solver_.emplace(shooter_, wind_, angle, reachOf(shooter_, game.fortressCentreX[target]));
        phase_ = Phase::Solve;
        return;
    }
    case Phase::Solve:
        ++shells_;
        if (solver_->step(steps_)) {
            scan_ = 0;
            phase_ = Phase::Scan;
        }
        return;
    case Phase::Scan: {
        if (scan_ > 2 * kWindowSearch) {
            phase_ = Phase::NextAngle;
            return;
        }
        // For a solved speed of 200 this gives 200, 201, 199, and so on to 208 and 192.
        const int d = (scan_ + 1) / 2;
        const int speed = solver_->speed() + (scan_ % 2 == 1 ? d : -d);
        ++scan_;
        ++shells_;
        if (hits(speed)) {
            trying_.low = trying_.high = speed;
            phase_ = Phase::WidenDown;
        }
        return;
    }
    case Phase::WidenDown:
        ++shells_;
        if (hits(trying_.low - 1)) --trying_.low;
        else phase_ = Phase::WidenUp;
        return;
    case Phase::WidenUp:
        ++shells_;
        if (hits(trying_.high + 1)) ++trying_.high;
        else phase_ = Phase::Centre;
        return;
    case Phase::Centre:
        ++shells_;
        // For 201..204 the middle is 202. Its landing point, not the fortress centre, is what
        // Marksman adds its miss to.
        trying_.centreReach = reachAt(shooter_, wind_, trying_.angle, (trying_.low + trying_.high) / 2, steps_);
        window_ = trying_;
        done_ = true;
        return;
    }
}
