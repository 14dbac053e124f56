#include "field/fortress.h"

#include <cmath>

#include "state/game_state.h"
#include "state/pi.h"
#include "platform/console.h"

namespace {

constexpr int kFace = 7;
constexpr int kMortar = 8;
constexpr int kRoof = 6;

// A single counted upward: each sum is formed in double and stored as a
// single. A step that no longer moves the value ends the count, so a
// degenerate block can never hang the game.
bool stepUp(float& value, float step) {
    const float next = static_cast<float>(static_cast<double>(value) + step);
    if (!(next > value)) return false;
    value = next;
    return true;
}

// One joint down every course of a set: courses start at first, first + 2h, ...
void drawJointColumn(double jx, float first, float courseHeight, float lastCourse) {
    const float step = static_cast<float>(2.0 * courseHeight);
    for (float y = first; y <= lastCourse;) {
        drawLine(jx, static_cast<double>(y) + courseHeight, jx, y, kMortar);
        if (!stepUp(y, step)) break;
    }
}

void drawFlatJoints(float left, float right, float top, float courseHeight, float lastCourse,
                    double spacing) {
    const float step = static_cast<float>(spacing);
    const float secondTop = static_cast<float>(static_cast<double>(top) + courseHeight);

    const float firstEnd = static_cast<float>(static_cast<double>(right) - 1);
    for (float jx = static_cast<float>(static_cast<double>(left) + spacing); jx <= firstEnd;) {
        drawJointColumn(jx, top, courseHeight, lastCourse);
        if (!stepUp(jx, step)) break;
    }
    const float secondEnd = static_cast<float>(static_cast<double>(right) + 1);
    for (float jx = static_cast<float>(roundHalfEven(spacing / 2) + left); jx <= secondEnd;) {
        drawJointColumn(jx, secondTop, courseHeight, lastCourse);
        if (!stepUp(jx, step)) break;
    }
}

// Joints spaced by angle round a cylinder seen from the side.
void drawCylinderJoints(float left, float right, float top, float courseHeight, float lastCourse,
                        double spacing) {
    const double width = static_cast<double>(right) - left;
    const float secondTop = static_cast<float>(static_cast<double>(top) + courseHeight);
    auto jointX = [&](double t) { return roundHalfEven(width / 2 + left + width * std::cos(t) / 2); };

    for (int set = 0; set < 2; ++set) {
        double t = set == 0 ? 0.0 : spacing / 2;
        while (t <= kPi) {
            drawJointColumn(jointX(t), set == 0 ? top : secondTop, courseHeight, lastCourse);
            const double next = t + spacing;
            if (!(next > t)) break;
            t = next;
        }
    }
}

}  // namespace

void drawBrickBlock(float left, float right, float top, float bottom, float courseHeight,
                    double jointSpacing, BrickShape shape) {
    fillBox(left, bottom, right, top, kFace);
    drawBox(left, bottom, right, top, kMortar);

    const float lastCourse = static_cast<float>(static_cast<double>(bottom) - 1);
    for (float y = top; y <= lastCourse;) {
        drawLine(left, y, right, y, kMortar);
        if (!stepUp(y, courseHeight)) break;
    }

    if (shape == Flat) {
        drawFlatJoints(left, right, top, courseHeight, lastCourse, jointSpacing);
    } else if (shape == Cylinder) {
        drawCylinderJoints(left, right, top, courseHeight, lastCourse, jointSpacing);
    }
}

void drawFortress(float x, float ground, float flagColour) {
    const double X = x;
    const double G = ground;
    const float right = static_cast<float>(X + 20);
    const double R = right;
    const double c = game.crownOverhang;
    const double a = game.roofApexHeight;
    const double P = roundHalfEven(X + 10);

    drawBrickBlock(x, right, static_cast<float>(G - 30), ground, 3, kFifthOfPi, Cylinder);

    // The corbel: a sloping band from the tower out to the crown.
    const double k = roundHalfEven(c);
    drawLine(X - k, G - 35, X - k + 5, G - 30, kMortar);
    drawLine(R + k, G - 35, R + (k - 5), G - 30, kMortar);
    drawLine(X - k + 5, G - 30, R + (k - 5), G - 30, kMortar);
    drawLine(X - k, G - 35, R + k, G - 35, kMortar);

    drawBrickBlock(static_cast<float>(roundHalfEven(X - c)), static_cast<float>(roundHalfEven(R + c)),
                   static_cast<float>(G - 40), static_cast<float>(roundHalfEven(G - 35)), 3, kFifthOfPi,
                   Cylinder);

    for (int i = 0; i <= 30; ++i) {
        drawLine(P, G - a, roundHalfEven(X - c + i), G - 43, kRoof);
    }

    drawLine(P, G - a, P, G - a - 10, kMortar);

    // The pennant fans out from the pole to its tip on the bottom line.
    const int colour = roundToInt(flagColour);
    const double tipY = G - a - 10 + 4;
    const float lastLine = static_cast<float>(tipY);
    for (float j = static_cast<float>(G - a - 10); j <= lastLine;) {
        drawLine(P + 2, j, P + 22, tipY, colour);
        if (!stepUp(j, 1)) break;
    }
}
