#include <gtest/gtest.h>

#include "opponent/key_plan.h"

namespace {

struct Case {
    double angle, speed;
    float field;
    Aim aim;
    KeyAction expected;
};

TEST(KeyPlan, StepsTowardsTheAimFieldByFieldAndConfirmsThere) {
    const Case cases[] = {
        {0, 0, 1, {45, 70}, KeyAction::PlusFive},    // far below: the large step
        {43, 0, 1, {45, 70}, KeyAction::PlusOne},    // two short: small steps are fewer keys
        {42, 0, 1, {45, 70}, KeyAction::PlusFive},   // three short: 5 up and 2 down is as quick
        {50, 0, 1, {45, 70}, KeyAction::MinusFive},
        {46, 0, 1, {45, 70}, KeyAction::MinusOne},
        {45, 0, 1, {45, 70}, KeyAction::ToggleField},  // angle done, speed field not active
        {45, 0, 2, {45, 70}, KeyAction::PlusFive},     // the speed's large step is 10
        {45, 66, 2, {45, 70}, KeyAction::PlusOne},
        {45, 64, 2, {45, 70}, KeyAction::PlusFive},
        {45, 80, 2, {45, 70}, KeyAction::MinusFive},
        {40, 70, 2, {45, 70}, KeyAction::ToggleField},  // speed done, the angle is still off
        {40, 60, 2, {45, 70}, KeyAction::PlusFive},     // both off: the active field first
        {45, 70, 2, {45, 70}, KeyAction::Confirm},
        {45, 70, 1, {45, 70}, KeyAction::Confirm},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextAimAction(c.angle, c.speed, c.field, c.aim), c.expected)
            << c.angle << " " << c.speed << " field " << c.field;
    }
}

}  // namespace
