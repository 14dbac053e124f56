#include "support/round_setup.h"

#include "game/game_state.h"
#include "game/hot_keys.h"
#include "game/round_loop.h"
#include "platform/console.h"

const char* const kDefaultKeys[2][6] = {
    {" a", " s", " d", " w", " e", "  "},
    {" 5", " 8", " 2", " 9", " 3", " 0"},
};

void storeDefaultKeys() {
    for (Side side : {Left, Right}) {
        for (int k = 1; k <= 6; ++k) game.keyBindings[side][k] = kDefaultKeys[side][k - 1];
    }
}

HeadlessRun playRoundsFrom(std::string_view script, const std::function<void()>& prepare) {
    return runHeadless(script, {}, [&prepare] {
        enableHotKey(HotKey::F1, [] { onBossKey(); });
        enableHotKey(HotKey::F11, [] { onKeyMenuKey(1); });
        enableHotKey(HotKey::F12, [] { onKeyMenuKey(2); });
        storeDefaultKeys();
        game.playerName = {"Blue", "Red"};
        game.scoreMaximum = 5;
        setScreenMode(BattleScreen);
        if (prepare) prepare();
        playRounds();
    });
}
