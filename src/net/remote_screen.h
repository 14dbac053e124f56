// The picture a guest shows: the host's frames applied in order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/messages.h"

namespace net {

struct RemoteScreen {
    std::uint32_t id = 0;  // the frame shown; 0 before the first whole frame
    ScreenMode mode = TextScreen;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height palette indexes
};

// Applies a whole frame, or a change made to the very frame shown; anything
// else (a change to a frame this screen never had) leaves it as it is and
// returns false: the guest then asks for a whole frame.
bool applyFrame(RemoteScreen& screen, const FrameUpdate& update);

// The host's message for a presented picture: with base 0 every row, else
// the rows marked in `changed` (one flag a pixel row).
FrameUpdate makeFrameUpdate(std::uint32_t id, std::uint32_t base, ScreenMode mode, int width, int height,
                            std::span<const std::uint8_t> pixels, const std::vector<bool>& changed, double time);

}  // namespace net
