#include "opponent/marksman.h"

#include <algorithm>
#include <array>

#include "opponent/shell_trace.h"

namespace {

constexpr std::array<Level, 5> kLevels{{
    {300, 0.80, 100},  // 1
    {180, 0.60, 60},   // 2
    {110, 0.45, 40},   // 3
    {70, 0.30, 25},    // 4
    {18, 0.10, 6},     // 5
}};

// A person aims at neither a wild lob nor a flat shot.
constexpr int kFirstAngleLow = 30;
constexpr int kFirstAngleHigh = 60;
// No one misses by more than most of the field's width.
constexpr double kWildestMiss = 450;

}  // namespace

const Level& levelOf(int level) {
    return kLevels[static_cast<std::size_t>(std::clamp(level, kLowestLevel, kHighestLevel) - kLowestLevel)];
}

FieldSeen fieldNow() { return {game.terrainAmplitude, game.terrainSlope, game.terrainOffset, game.wind}; }

Marksman::Marksman(Side side, int level, std::uint64_t seed) : side_(side), level_(levelOf(level)), random_(seed) {}

void Marksman::beginAim(const FieldSeen& field, std::optional<float> fallX) {
    const bool sameField = field_ && *field_ == field;
    if (sameField && !fallX) {
        // The round started again before its shell came down: the aim it was
        // on, or still thinking out, holds.
        return;
    }
    ready_ = false;
    shells_ = 0;
    solver_.reset();
    if (!sameField || !window_) {
        // A new landscape, or one it has not yet found a hit on: start afresh.
        field_ = field;
        window_.reset();
        search_.emplace(side_, field.wind, random_.between(kFirstAngleLow, kFirstAngleHigh));
        miss_ = random_.normal(level_.firstMiss);
    } else {
        const double missed = static_cast<double>(reachOf(side_, *fallX)) - window_->centreReach;
        miss_ = level_.keptMiss * missed + random_.normal(level_.walkMiss);
    }
    miss_ = std::clamp(miss_, -kWildestMiss, kWildestMiss);
    if (window_) solve();
}

void Marksman::solve() {
    const float reach = static_cast<float>(static_cast<double>(window_->centreReach) + miss_);
    solver_.emplace(side_, field_->wind, window_->angle, reach);
}

bool Marksman::think(int budget) {
    if (ready_) return true;
    int spent = 0;
    if (!solver_) {
        const int before = search_->steps();
        const int shellsBefore = search_->shells();
        const bool found = search_->advance(budget);
        spent = search_->steps() - before;
        shells_ += search_->shells() - shellsBefore;
        if (!found) return false;
        window_ = search_->window();
        if (!window_) {
            // No whole-number aim hits: aim at the fortress as well as it goes.
            const Side target = side_ == Left ? Right : Left;
            window_ = HitWindow{45, 0, 0, reachOf(side_, game.fortressCentreX[target])};
        }
        solve();
    }
    while (spent < budget) {
        ++shells_;
        if (solver_->step(spent)) {
            aim_ = {window_->angle, solver_->speed()};
            ready_ = true;
            return true;
        }
    }
    return false;
}
