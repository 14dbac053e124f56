#pragma once

#include <string>

#include "state/fixed_text.h"

// A key belongs to a binding when the whole key text is the binding's key
// character, so case matters and extended keys never match.
bool boundTo(const std::string& key, const FixedText<2>& binding);

// Waits for one key and applies it to the aim of the player it belongs to.
void handleAimKeys();
