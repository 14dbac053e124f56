/*
 * Asks for everything a match needs and stores it in the shared game state. The questions run in a
 * fixed order on the text screen, the default keys are stored before either key menu opens, and
 * the battle screen mode is set last. Hot keys are polled between the steps, and a key-menu hot
 * key can leave setUpMatch by exception, in which case the remaining answers are not asked for.
 */
#include "game/match_setup.h"

#include <string>

#include "controls/key_menu.h"
#include "state/game_state.h"
#include "state/key_wait.h"
#include "platform/console.h"

namespace {
void askForSound() {
    setScreenMode(TextScreen);
    setColor(7, 0);
    printText("Sound? [y/n]");
    pollHotKeys();
    // -1 stands for unanswered and keeps the loop going; only a yes or a no replaces it.
    game.soundOn = -1;
    while (game.soundOn == -1) {
        std::string answer = waitForKey();
        for (char& c : answer)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

        // J counts as yes too, though the prompt offers only y and n.
        if (answer == "J" || answer == "Y") {
            setColor(10, 0);
            locate(1, 14);
            printText("YES", true);
            pollHotKeys();
            game.soundOn = 1;
        } else if (answer == "N") {
            setColor(12, 0);
            locate(1, 14);
            printText("NO", true);
            pollHotKeys();
            game.soundOn = 0;
        } else {
            // The "?" stays until an answer overwrites it.
            setColor(6, 0);
            locate(1, 14);
            printText("?", true);
        }
    }
}

void askForNamesAndScore() {
    setColor(7, 0);
    printText("Name Of The Player Left:  ");
    setColor(1, 0);
    game.playerName[Left] = inputLine();
    setColor(7, 0);
    printText("Name Of The Player Right: ");
    setColor(4, 0);
    game.playerName[Right] = inputLine();
    setColor(7, 0);
    printText("Input The Score Maximum:  ");
    setColor(13, 0);
    game.scoreMaximum = inputInteger();
}

}  // namespace

const char* const kDefaultKeys[2][6] = {
    {" a", " s", " d", " w", " e", "  "},
    {" 5", " 8", " 2", " 9", " 3", " 0"},
};

void storeDefaultKeys() {
    for (Side side : {Left, Right}) {
        for (int k = 1; k <= 6; ++k) {
            pollHotKeys();
            // Bindings are indexed from 1 and the table from 0, so action 1 takes entry 0.
            game.keyBindings[side][k] = kDefaultKeys[side][k - 1];
        }
    }
}

void setUpMatch() {
    askForSound();
    sleepFor(1);
    askForNamesAndScore();
    if (game.soundOn != 0) playMusic("l12<c>aec>ap1<");
    storeDefaultKeys();
    clearScreen();

    // The second hint and menu are drawn over the first ones.
    for (int player = 1; player <= 2; ++player) {
        pollHotKeys();
        game.menuPlayer = static_cast<std::int16_t>(player);
        locate(1, 1);
        setColor(7, 0);
        printText("In Case You Want To Change Your Keys Later Again, Press ");
        setColor(15);
        printText(player == 1 ? "[F11]" : "[F12]", true);
        runKeyMenu(game.menuPlayer);
    }
    setScreenMode(BattleScreen);
}
