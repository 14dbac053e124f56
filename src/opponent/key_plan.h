// Which of its six keys a player presses next to bring the panel to an aim.
#pragma once

#include "opponent/aim_search.h"
#include "state/game_state.h"

// The field toggle when the other field needs changing, a step towards the
// aim in the active field (the large one when it brings the value nearer),
// or Confirm once both values stand at the aim.
KeyAction nextAimAction(double angle, double speed, float field, Aim aim);
