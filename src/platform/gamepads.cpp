/*
 * Turns a pad's presses into key text once the pad holds a side. A press that yields text goes to
 * the repeater and into held_. Departure and focus loss walk held_ to release what is still down.
 */
#include "platform/gamepads.h"

#include <algorithm>
#include <utility>

namespace {

PadKeys& padKeys() {
    static PadKeys keys;
    return keys;
}

}  // namespace

void setPadKeys(PadKeys keys) { padKeys() = std::move(keys); }

void Gamepads::arrived(int pad) {
    if (playerOf(pad) != 0) return;
    if (padOf_[1] < 0)
        padOf_[1] = pad;
    else if (padOf_[0] < 0)
        padOf_[0] = pad;
}

void Gamepads::left(int pad) {
    releaseButtons(pad);
    for (int& p : padOf_)
        if (p == pad) p = -1;
}

int Gamepads::playerOf(int pad) const {
    // An empty side is stored as -1, so without this pad -1 would pass for a player.
    if (pad < 0) return 0;
    if (padOf_[0] == pad) return 1;
    if (padOf_[1] == pad) return 2;
    return 0;
}

std::string Gamepads::heldId(int pad, PadButton button) {
    // The colon keeps pad 1, button 11 (pad1:11) apart from pad 11, button 1 (pad11:1).
    return "pad" + std::to_string(pad) + ":" + std::to_string(static_cast<int>(button));
}

void Gamepads::button(int pad, PadButton button, bool down, double now) {
    const std::string id = heldId(pad, button);
    const auto at = std::find(held_.begin(), held_.end(), std::make_pair(pad, button));
    // Comes before the text lookup, so a release gets through even if the button types nothing by
    // now.
    if (!down) {
        repeater_.release(id);
        if (at != held_.end()) held_.erase(at);
        return;
    }
    const int player = playerOf(pad);
    if (player == 0 || !padKeys()) return;
    const std::string text = padKeys()(player, button);
    if (text.empty()) return;
    repeater_.press(id, text, now);
    if (at == held_.end()) held_.emplace_back(pad, button);
}

void Gamepads::releaseButtons(int pad) {
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->first == pad) {
            repeater_.release(heldId(pad, it->second));
            // erase returns the following entry, so only the other branch advances.
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
}

void Gamepads::releaseAll() {
    for (const auto& [pad, button] : held_) repeater_.release(heldId(pad, button));
    held_.clear();
}
