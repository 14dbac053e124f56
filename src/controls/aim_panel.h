#pragma once

// Name, angle and speed of both players on rows 1-3 of the battle screen.
void drawAimPanel();
