/*
 * Picks one key from the panel's present values and keeps no memory, so calling it again after
 * each key leads both fields to the aim and then to Confirm.
 */
#include "opponent/key_plan.h"

#include <cmath>

namespace {

constexpr float kAngleField = 1;
constexpr double kAngleStep = 5;   // the large steps of the two fields
constexpr double kSpeedStep = 10;

KeyAction stepTowards(double now, double wanted, double largeStep) {
    const double gap = wanted - now;
    // An angle 3 short takes +5 and then two steps back; 2 short takes single steps.
    if (std::fabs(gap) * 2 > largeStep) return gap > 0 ? KeyAction::PlusFive : KeyAction::MinusFive;
    return gap > 0 ? KeyAction::PlusOne : KeyAction::MinusOne;
}

}  // namespace

KeyAction nextAimAction(double angle, double speed, float field, Aim aim) {
    const bool angleOff = angle != aim.angle;
    const bool speedOff = speed != aim.speed;
    const bool onAngle = field == kAngleField;
    if (angleOff && onAngle) return stepTowards(angle, aim.angle, kAngleStep);
    if (speedOff && !onAngle) return stepTowards(speed, aim.speed, kSpeedStep);
    if (angleOff || speedOff) return KeyAction::ToggleField;
    return KeyAction::Confirm;
}
