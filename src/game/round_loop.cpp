/*
 * Runs the match as an endless series of rounds. Each round sets up the field, rolls a wind only
 * when the landscape is new, repeats the aiming step until both sides are ready, and then hands
 * both shots to one fireShots call. A RoundRestart abandons the round, and the next one begins
 * from whatever the shared game state holds by then.
 */
#include "game/round_loop.h"

#include "controls/aim_input.h"
#include "controls/aim_panel.h"
#include "field/terrain.h"
#include "state/game_state.h"
#include "game/hot_keys.h"
#include "platform/console.h"
#include "shot/flight.h"

namespace {

void drawWindFlag() {
    locate(1, 39);
    setColor(13);
    printText("Wind", true);
    locate(2, 38);
    printUsing("##.##", game.wind, true);

    const float g = groundHeight(320);
    const double top = static_cast<double>(g) - 10;
    const double tipY = static_cast<double>(g) - 7;
    drawLine(320, g, 320, top, 7);
    const int lo = roundToInt(top);
    const int hi = roundToInt(tipY);
    const float tipX = static_cast<float>(2.5 * game.wind + 320);
    // Lines from successive pole rows all meet at the tip, which fills a triangle. A wind of 4
    // puts the tip 10 pixels right of the pole, a negative wind puts it to the left.
    for (int i = lo; i <= hi; ++i) drawLine(320, i, tipX, tipY, 13);
}

void drawScoreLine() {
    locate(4, 37);
    setColor(1);
    printUsing("##", game.score[Left]);
    setColor(13);
    printText(" : ");
    setColor(4);
    printText(numberText(static_cast<int>(game.score[Right])).substr(1), true);
}

void playOneRound() {
    setUpBattlefield(game.newTerrain);

    pollHotKeys();
    game.shotAngle[Left] = game.aimAngle[Left];
    game.shotAngle[Right] = game.aimAngle[Right];

    randomize(timerSeconds());
    if (game.newTerrain != 0) {
        const double wind = rolledWind();
        pollHotKeys();
        // Stored only after the poll, so a restart raised there leaves the previous wind in place.
        game.wind = wind;
    }
    drawWindFlag();
    drawScoreLine();

    pollHotKeys();
    game.ready[Right] = 0;
    game.ready[Left] = 0;
    while (game.ready[Right] != 1 || game.ready[Left] != 1) {
        pollHotKeys();
        drawAimPanel();
        handleAimKeys();
    }

    sleepFor(1);
    if (game.soundOn != 0) playMusic("l12ccecel3g");

    pollHotKeys();
    // Saved before firingAngle's result replaces shotAngle, because the next round starts from
    // aimAngle.
    game.aimAngle[Left] = game.shotAngle[Left];
    game.aimAngle[Right] = game.shotAngle[Right];
    game.shotAngle[Left] = firingAngle(Left, game.shotAngle[Left]);
    game.shotAngle[Right] = firingAngle(Right, game.shotAngle[Right]);

    const PerSide<Muzzle> muzzle = muzzlePoints();
    fireShots(muzzle[Left].x, muzzle[Left].y, game.shotAngle[Left], game.speed[Left],
              muzzle[Right].x, muzzle[Right].y, game.shotAngle[Right], game.speed[Right], game.wind);
}

}  // namespace

double rolledWind() {
    // Draws of 0.9 and 0.8 give 0.4 * 0.3 * 20 = 2.4. Both must lie far from one half for a strong
    // wind.
    const double first = static_cast<double>(rnd()) - 0.5;
    const double second = static_cast<double>(rnd()) - 0.5;
    return first * second * 20;
}

void playRounds() {
    for (;;) {
        // A key-menu hot key abandons the round wherever it stands and lands here.
        try {
            playOneRound();
        } catch (const RoundRestart&) {
        }
    }
}
