#include "game/hot_keys.h"

#include "controls/key_menu.h"
#include "state/game_state.h"
#include "platform/console.h"

namespace {
// Set while the boss key leaves. The command and endProgram are step
// boundaries: a menu key pressed together with F1 would otherwise run there,
// restart the rounds and keep the program alive with F1 held for good.
bool leaving = false;
}  // namespace

void onBossKey() {
    struct Leaving {
        Leaving() { leaving = true; }
        // Cleared as ProgramEnd passes, so a later game in the same process starts alike.
        ~Leaving() { leaving = false; }
    } guard;
    // Leave whatever the command interpreter says.
    shellCommand("exit");
    endProgram();
}

void onKeyMenuKey(int player) {
    // Once F1 acts nothing else does; its key stays held, the program ends anyway.
    if (leaving) return;
    setScreenMode(TextScreen);
    pollHotKeys();
    game.menuPlayer = static_cast<std::int16_t>(player);
    runKeyMenu(game.menuPlayer);
    setScreenMode(BattleScreen);
    pollHotKeys();
    game.newTerrain = 0;
    // Arming the key again lets a press made during the menu open it once more,
    // before the restart.
    const HotKey own = player == 1 ? HotKey::F11 : HotKey::F12;
    enableHotKey(own, [player] { onKeyMenuKey(player); });
    throw RoundRestart{};
}

void armHotKeys() {
    enableHotKey(HotKey::F1, [] { onBossKey(); });
    enableHotKey(HotKey::F11, [] { onKeyMenuKey(1); });
    enableHotKey(HotKey::F12, [] { onKeyMenuKey(2); });
}
