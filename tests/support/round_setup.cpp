/*
 * Fills in the state inside the headless run and then enters the rounds directly; prepare comes
 * after the defaults, so its values win.
 */
#include "support/round_setup.h"

#include "state/game_state.h"
#include "game/hot_keys.h"
#include "game/match_setup.h"
#include "game/round_loop.h"
#include "platform/console.h"

// An empty prepare is skipped, since calling an empty std::function throws std::bad_function_call.
HeadlessRun playRoundsFrom(std::string_view script, const std::function<void()>& prepare) {
    return runHeadless(script, {}, [&prepare] {
        armHotKeys();
        storeDefaultKeys();
        game.playerName = {"Blue", "Red"};
        game.scoreMaximum = 5;
        setScreenMode(BattleScreen);
        if (prepare) prepare();
        playRounds();
    });
}
