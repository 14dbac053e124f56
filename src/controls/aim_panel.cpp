#include "controls/aim_panel.h"

#include <string>

#include "state/game_state.h"
#include "platform/console.h"

namespace {
// The left read-out is centred on column 15, the right one on column 65.
constexpr int kCentreColumn[2] = {15, 65};
constexpr int kNameColour[2] = {9, 12};
// The longest name whose line still fits the screen on both sides.
constexpr std::size_t kShownNameMax = 26;

int centredColumn(int centre, std::size_t length) {
    return roundToInt(centre - static_cast<double>(length) / 2);
}

void drawSide(Side side) {
    const int centre = kCentreColumn[side];

    const std::string name = " " + game.playerName[side].substr(0, kShownNameMax) + " ";
    locate(1, centredColumn(centre, name.size()));
    setColor(kNameColour[side]);
    printText(name, true);

    // Centred by the short form, printed with a blank on each side so that a
    // value one character shorter leaves nothing of the old one behind.
    const std::string angle = "Winkel:" + numberText(game.shotAngle[side]) + "\xF8";
    locate(2, centredColumn(centre, angle.size()));
    setColor(roundToInt(23 - 8.0 * game.aimField[side]));
    printText(" " + angle + " ", true);

    const std::string speed = "St\x84rke:" + numberText(game.speed[side]) + "m/s";
    locate(3, centredColumn(centre, speed.size()));
    setColor(roundToInt(8.0 * game.aimField[side] - 1));
    printText(" " + speed + " ", true);
}
}  // namespace

void drawAimPanel() {
    drawSide(Left);
    drawSide(Right);
}
