#pragma once

// Waits for one key and applies it to the aim of the player it belongs to.
void handleAimKeys();
