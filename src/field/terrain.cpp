/*
 * Shapes and paints the landscape both fortresses stand on. The surface is not stored as a map:
 * three numbers in the shared game state define it, and groundHeight works out a height from them
 * wherever one is needed. setUpBattlefield therefore rolls those numbers, when asked to, before it
 * places anything, since the plinths and fortresses take their heights from them.
 */
#include "field/terrain.h"

#include <cmath>

#include "field/fortress.h"
#include "state/game_state.h"
#include "state/pi.h"
#include "platform/console.h"

namespace {

constexpr int kGrass = 2;
constexpr float kPlinthDepth = 15;
constexpr PerSide<float> kPennantColour{9, 4};

// The three numbers of a new landscape, drawn in this order: amplitude, slope, offset.
void rollTerrain() {
    randomize(timerSeconds());
    game.terrainAmplitude = static_cast<float>(static_cast<double>(rnd()) * kBattleScreenHeight / 2);
    game.terrainSlope = static_cast<float>(static_cast<double>(rnd()) * static_cast<double>(0.3f) -
                                           static_cast<double>(0.15f));
    game.terrainOffset = static_cast<float>(static_cast<double>(rnd()) * 30 + 10);
    // Whichever end of the field lies higher sits at the offset level.
    if (game.terrainSlope < 0) {
        // The slope lowers the right end's base by slope times width, so adding that drop back
        // leaves the right end at exactly the rolled offset.
        game.terrainOffset = static_cast<float>(-static_cast<double>(game.terrainSlope) * kScreenWidth +
                                                static_cast<double>(game.terrainOffset));
    }
}

void drawPlinth(Side side) {
    const float x = kTowerLeft[side];
    const float ground = groundHeight(x);
    drawBrickBlock(x, static_cast<float>(static_cast<double>(x) + 20), ground,
                   static_cast<float>(static_cast<double>(ground) + kPlinthDepth), 3, 7, Flat);
}

}  // namespace

float groundHeight(float x) {
    const double base = static_cast<double>(x) * game.terrainSlope + game.terrainOffset + 175;
    // One full cosine period spans the screen: an amplitude of 100 moves both edges 50 down and
    // the middle 50 up, as y grows downwards.
    const double wave = static_cast<double>(game.terrainAmplitude) * std::cos(static_cast<double>(x) * 2 * kPi / kScreenWidth) / 2;
    return static_cast<float>(base + wave);
}

void setUpBattlefield(float newTerrain) {
    if (newTerrain != 0) {
        rollTerrain();
        clearScreen();
    }
    drawPlinth(Left);
    drawPlinth(Right);
    drawFortress(kTowerLeft[Left], groundHeight(kTowerLeft[Left]), kPennantColour[Left]);
    drawFortress(kTowerLeft[Right], groundHeight(kTowerLeft[Right]), kPennantColour[Right]);

    // Painted last, so the ground covers whatever lies below its surface.
    for (float x = 0; x <= kScreenWidth; x = static_cast<float>(static_cast<double>(x) + 1)) {
        drawLine(x, kBattleScreenHeight, x, groundHeight(x), kGrass);
    }
}
