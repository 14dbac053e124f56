/*
 * Lets a player edit six keys in a menu, using two sets held in the global game state: a working
 * set that typing changes, and a saved set that ends up as the player's bindings. OK copies the
 * working set to the saved one, RESET copies it back, and CANCEL leaves with the saved set. The
 * loop draws, waits for a key and acts on it until a button ends the menu.
 */
#include "controls/key_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "state/game_state.h"
#include "state/key_wait.h"
#include "state/ranges.h"
#include "platform/console.h"

namespace {
constexpr int kMenuTop = 10;
constexpr int kMenuLeft = 10;
// The title bar holds a name of up to 20 characters after "Spieler n: ".
constexpr std::size_t kShownNameMax = 20;

void drawButtonBar(int top, int left, bool pressed) {
    struct Button {
        int column;
        const char* text;
    };
    // The columns add up the text widths: 15 for RESET, then 10 for OK, so CANCEL starts at 25 and
    // the bar is 32 wide.
    static constexpr Button kButtons[] = {
        {0, " RESET         "},
        {15, "OK        "},
        {25, "CANCEL "},
    };
    for (int b = 1; b <= 3; ++b) {
        const int fg = b == roundToInt(game.menuButton)
                           ? (pressed ? game.buttonColourPressed : game.buttonColourActive)
                           : game.buttonColourIdle;
        locate(top + 7, left + kButtons[b - 1].column);
        setColor(fg, game.buttonColourBack);
        printText(kButtons[b - 1].text, true);
    }
}

void drawKeyMenu(int top, int left, std::string_view title) {
    const std::string name = game.playerName[sideOfPlayer(game.menuPlayer)].substr(0, kShownNameMax);
    // Pads the title bar to the 32 columns of the button bar: a title of 9 and a name of 5 leave
    // 15 blanks. The lower limit of 0 matters because a negative count would become a huge string
    // length.
    const int fill = std::max(0, 29 - static_cast<int>(name.size()) - static_cast<int>(title.size()));

    locate(top, left);
    setColor(15, 7);
    printText(" " + std::string(title) + ": ");
    setColor(4);
    printText(name + std::string(fill, ' '), true);

    for (int k = 1; k <= 6; ++k) {
        locate(top + k, left);
        setColor(k == roundToInt(game.menuRow) ? 11 : 9, 1);
        printText(" " + game.actionLabel[k].str());
        setColor(9, 1);
        printText(" \x11");
        setColor(15, 1);
        printText(std::string(1, game.menuKeys[k][1]));
        setColor(9, 1);
        printText("\x10 ", true);
    }

    drawButtonBar(top, left, false);
}

bool savedKeysDistinct() {
    for (int i = 1; i <= 6; ++i)
        for (int j = i + 1; j <= 6; ++j)
            if (game.menuSavedKeys[i] == game.menuSavedKeys[j]) return false;
    return true;
}

// Goes back to the last saved set. After an OK that found equal keys this is the set just tested,
// not the one the menu opened with.
void resetKeys() {
    for (int k = 1; k <= 6; ++k) {
        pollHotKeys();
        game.menuKeys[k] = game.menuSavedKeys[k];
    }
}

// Beeps twice for every pair of equal keys, and saves the tested set
// whatever the outcome. True when all six keys differ.
bool testKeys() {
    pollHotKeys();
    game.menuKeyClash = 0;
    // Runs through ordered pairs, so a clash is met as (i, j) and again as (j, i), which gives the
    // two beeps; three equal keys give six.
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) {
            pollHotKeys();
            if (i != j && game.menuKeys[i] == game.menuKeys[j]) {
                beep();
                // A hot key pressed while the beep sounds acts before the clash is noted.
                pollHotKeys();
                game.menuKeyClash = 1;
            }
            game.menuSavedKeys[j] = game.menuKeys[j];
        }
    }
    return game.menuKeyClash == 0;
}

// True when the button ends the menu.
bool pressButton() {
    drawButtonBar(kMenuTop, kMenuLeft, true);
    sleepFor(1);
    switch (roundToInt(game.menuButton)) {
        case 1:
            resetKeys();
            return false;
        case 2:
            // With equal keys this is false, and the menu stays open for the player to change
            // them.
            return testKeys();
        case 3:
            // Leaves with the saved set, but never with equal keys in it.
            if (savedKeysDistinct()) return true;
            beep();
            return false;
    }
    return false;
}

void moveButton(double step) {
    pollHotKeys();
    // The step wraps at both ends: with three buttons, right from 3 lands on 1 and left from 1 on
    // 3.
    game.menuButton = wrapInto(static_cast<float>(game.menuButton + step), 1, game.menuButtonCount);
}

void moveRow(double step) {
    pollHotKeys();
    game.menuRow = wrapInto(static_cast<float>(game.menuRow + step), 1, 6);
}

// True when the key ends the menu.
bool actOnKey(const std::string& key) {
    // The named keys must be tested before the single-character case, or Tab, Enter, Backspace and
    // Esc would be stored as aiming keys.
    if (key == keyText::Down) {
        moveRow(1);
    } else if (key == keyText::Up) {
        moveRow(-1);
    } else if (key == keyText::Right) {
        moveButton(1);
    } else if (key == keyText::Left) {
        moveButton(-1);
    } else if (key == keyText::Backspace || key == keyText::Esc) {
        // Neither can be an aiming key, and neither does anything here.
    } else if (key == keyText::Tab) {
        moveButton(1);
    } else if (key == keyText::Enter) {
        return pressButton();
    } else if (key.size() == 1) {
        pollHotKeys();
        // The leading blank puts the key at index 1, where the drawing and boundTo read it. Only
        // the working set changes here.
        game.menuKeys[roundToInt(game.menuRow)] = " " + key;
    } else {
        beep();
    }
    return false;
}

void keyMenuLoop() {
    for (;;) {
        pollHotKeys();
        const std::string title = "Spieler" + numberText(static_cast<int>(game.menuPlayer));
        // Drawing everything anew also returns a pressed button to its active colour.
        drawKeyMenu(kMenuTop, kMenuLeft, title);
        if (actOnKey(waitForKey())) return;
    }
}
}  // namespace

void runKeyMenu(int player) {
    const Side s = sideOfPlayer(player);
    pollHotKeys();
    game.menuRow = 1;
    // The menu opens with OK chosen, so Enter at once keeps the present keys if they all differ.
    game.menuButton = 2;
    for (int k = 1; k <= 6; ++k) {
        pollHotKeys();
        game.menuSavedKeys[k] = game.keyBindings[s][k];
        game.menuKeys[k] = game.menuSavedKeys[k];
    }
    keyMenuLoop();
    // Reached only with six different keys, as both OK and CANCEL insist on that. The other
    // player's keys are not compared; handleAimKeys settles such a clash in favour of the right
    // side.
    for (int k = 1; k <= 6; ++k) {
        pollHotKeys();
        game.keyBindings[s][k] = game.menuSavedKeys[k];
    }
}
