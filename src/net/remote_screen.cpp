/*
 * Cuts a picture into row messages on one side and copies such rows into a kept picture on the
 * other. The frame numbers tie the two together: a change is applied only over the frame it was
 * made from.
 */
#include "net/remote_screen.h"

#include <algorithm>

namespace net {

bool applyFrame(RemoteScreen& screen, const FrameUpdate& update) {
    const bool whole = update.base == 0;
    // Tested before anything is written, so a refused update leaves the screen untouched.
    if (!whole && (update.base != screen.id || update.width != screen.width || update.height != screen.height))
        return false;
    if (whole) {
        screen.width = update.width;
        screen.height = update.height;
        screen.pixels.assign(static_cast<std::size_t>(update.width) * static_cast<std::size_t>(update.height), 0);
    }
    // Rows are copied unchecked: each must lie within the picture and hold exactly width pixels.
    for (const FrameRow& row : update.rows)
        std::copy(row.pixels.begin(), row.pixels.end(),
                  screen.pixels.begin() + static_cast<std::ptrdiff_t>(row.y) * screen.width);
    screen.mode = update.mode;
    screen.id = update.id;
    return true;
}

FrameUpdate makeFrameUpdate(std::uint32_t id, std::uint32_t base, ScreenMode mode, int width, int height,
                            std::span<const std::uint8_t> pixels, const std::vector<bool>& changed, double time) {
    FrameUpdate u{id, base, mode, width, height, time, {}};
    const auto w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const auto row = static_cast<std::size_t>(y);
        // A row without a flag counts as unchanged.
        if (base != 0 && (row >= changed.size() || !changed[row])) continue;
        const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(row * w);
        u.rows.push_back({y, std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(w))});
    }
    return u;
}

}  // namespace net
