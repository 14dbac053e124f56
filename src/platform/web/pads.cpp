/*
 * Turns the browser's gamepad snapshots into arrivals, departures and button changes for Gamepads.
 * The constructor installs page functions that let a wait notice a change of pads; they only wake
 * it and pass no button on. The buttons come from read, which fetches a bit mask for each pad,
 * compares it with the one kept in buttons_ from the previous call and reports the differences. A
 * press that begins and ends between two calls is therefore not seen.
 */
#include "platform/web/pads.h"

#include <emscripten.h>

#include <array>
#include <utility>

namespace {

// The standard mapping's button numbers; the triggers (6 and 7) have no action.
constexpr std::array<std::pair<int, PadButton>, 15> kStandard{{
    {0, PadButton::A},           {1, PadButton::B},           {2, PadButton::X},
    {3, PadButton::Y},           {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder},
    {8, PadButton::Back},        {9, PadButton::Start},       {10, PadButton::LeftStick},
    {11, PadButton::RightStick}, {12, PadButton::DpadUp},     {13, PadButton::DpadDown},
    {14, PadButton::DpadLeft},   {15, PadButton::DpadRight},  {16, PadButton::Guide},
}};
// Sizes both arrays in read and is passed along as the limit, so the script cannot write past
// them.
constexpr int kMostPads = 8;

}  // namespace

// clang-format off
EM_JS(void, tolmark_pads_watch, (), {
    const t = Module.tolmark || (Module.tolmark = {});
    // A wait ends as soon as a pad's buttons change: the page is told of no
    // button by an event, so a wait looks every 16 ms while a pad is there.
    t.padState = () => {
        if (!navigator.getGamepads) return "";
        let state = "";
        for (const pad of navigator.getGamepads()) {
            if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
            // Pad 0 with only the second of three buttons down gives "0:010;".
            state += pad.index + ':';
            for (const b of pad.buttons) state += b.pressed ? '1' : '0';
            state += ';';
        }
        return state;
    };
    t.watchPads = done => {
        const seen = t.padState();
        if (seen === "" && !t.padsSeen) return null;
        t.padsSeen = true;
        const timer = setInterval(() => { if (t.padState() !== seen) done(); }, 16);
        return () => clearInterval(timer);
    };
    window.addEventListener('gamepadconnected', () => { t.padsSeen = true; if (t.wake) t.wake(); });
    window.addEventListener('gamepaddisconnected', () => { if (t.wake) t.wake(); });
});

// Fills index and pressed buttons of each connected pad; returns how many.
EM_JS(int, tolmark_pads_read, (int* indexes, std::uint32_t* buttons, int most), {
    if (!navigator.getGamepads) return 0;
    let n = 0;
    for (const pad of navigator.getGamepads()) {
        if (n >= most) break;
        if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
        let mask = 0;
        for (let i = 0; i < pad.buttons.length && i < 32; ++i) if (pad.buttons[i].pressed) mask |= 1 << i;
        // The pointers are byte addresses; shifted by 2 they index the heap's 32-bit views.
        HEAP32[(indexes >> 2) + n] = pad.index;
        // With bit 31 set the mask is negative in JavaScript; the shift makes it unsigned.
        HEAPU32[(buttons >> 2) + n] = mask >>> 0;
        ++n;
    }
    return n;
});
// clang-format on

PagePads::PagePads(Gamepads& pads) : pads_(pads) { tolmark_pads_watch(); }

void PagePads::read(double now) {
    int indexes[kMostPads];
    std::uint32_t buttons[kMostPads];
    const int count = tolmark_pads_read(indexes, buttons, kMostPads);
    std::map<int, std::uint32_t> seen;
    for (int i = 0; i < count; ++i) seen[indexes[i]] = buttons[i];
    // Departures go first, and forgetting the mask makes a pad that returns count as new.
    for (auto it = buttons_.begin(); it != buttons_.end();) {
        if (seen.count(it->first) == 0) {
            pads_.left(it->first);
            it = buttons_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [pad, pressed] : seen) {
        const auto known = buttons_.find(pad);
        if (known == buttons_.end()) pads_.arrived(pad);
        // From 0b0001 to 0b0011 the change is 0b0010: only B is reported, as pressed. A new pad
        // starts from 0, so buttons already held arrive as presses.
        const std::uint32_t changed = (known == buttons_.end() ? 0 : known->second) ^ pressed;
        for (const auto& [bit, button] : kStandard) {
            if ((changed >> bit & 1u) != 0) pads_.button(pad, button, (pressed >> bit & 1u) != 0, now);
        }
        buttons_[pad] = pressed;
    }
}
