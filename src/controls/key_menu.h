#pragma once

// Lets player 1 or 2 redefine their six keys; returns with the new set stored.
void runKeyMenu(int player);
