#pragma once

// Sound question, names, score maximum, default keys and both key menus.
void setUpMatch();
