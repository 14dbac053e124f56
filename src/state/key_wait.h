#pragma once

#include <string>

// Waits for one key as the game always does: hot keys, then inkey, until a key comes.
std::string waitForKey();
