#pragma once

enum BrickShape { Cylinder = 1, Flat = 2 };

// x of each side's tower left edge, Left then Right.
inline constexpr float kTowerLeft[2] = {20, 613};

// jointSpacing: pixels for Flat, radians for Cylinder.
void drawBrickBlock(float left, float right, float top, float bottom, float courseHeight,
                    double jointSpacing, BrickShape shape);
void drawFortress(float x, float ground, float flagColour);
