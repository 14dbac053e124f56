#pragma once

#include <string_view>

// Lets player 1 or 2 redefine their six keys; returns with the new set stored.
void runKeyMenu(int player);
void keyMenuLoop();
void drawKeyMenu(int top, int left, std::string_view title);
void drawButtonBar(int top, int left, bool pressed);
