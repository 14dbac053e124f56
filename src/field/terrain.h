#pragma once

// The y of the ground surface at x.
float groundHeight(float x);
// New terrain numbers and a cleared screen when the flag is nonzero; then
// both plinths, both fortresses and the ground.
void setUpBattlefield(float newTerrain);
