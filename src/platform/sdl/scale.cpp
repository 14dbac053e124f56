#include "platform/sdl/scale.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"

namespace {

std::uint32_t rgbOf(int index) {
    const Rgb& c = kPalette[static_cast<std::size_t>(index & 15)];
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// Each channel (x·(256 − w) + y·w + 128) >> 8; red and blue are worked out
// side by side in one word, as neither lane can reach the other.
// Branch-free (equal colours give themselves back), so rows of it vectorise.
std::uint32_t mixColours(std::uint32_t a, std::uint32_t b, int w) {
    const auto wa = static_cast<std::uint32_t>(256 - w);
    const auto wb = static_cast<std::uint32_t>(w);
    const std::uint32_t redBlue = ((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb + 0x800080u) >> 8 & 0xFF00FFu;
    const std::uint32_t green = ((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb + 0x008000u) >> 8 & 0x00FF00u;
    return redBlue | green;
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int w) { return w == 0 ? a : mixColours(a, b, w); }

}  // namespace

AxisMap axisMap(int pictureSize, int stageSize, int sourceSize) {
    AxisMap map;
    const int size = std::max(pictureSize, 0);
    const int stage = std::max(stageSize, 1);
    const int k = std::max(1, stage / std::max(sourceSize, 1));
    const int lastSource = std::max(sourceSize, 1) - 1;
    map.first.resize(static_cast<std::size_t>(size));
    map.second.resize(static_cast<std::size_t>(size));
    map.weight.resize(static_cast<std::size_t>(size));
    for (int x = 0; x < size; ++x) {
        // The picture pixel's centre on the enlarged stage, in texel units.
        const double u = (x + 0.5) * stage / size - 0.5;
        int i = static_cast<int>(std::floor(u));
        double f = u - i;
        if (i < 0) {
            i = 0;
            f = 0;
        }
        if (i >= stage - 1) {
            i = stage - 1;
            f = 0;
        }
        const auto at = static_cast<std::size_t>(x);
        map.first[at] = std::min(i / k, lastSource);
        map.second[at] = std::min(std::min(i + 1, stage - 1) / k, lastSource);
        map.weight[at] = map.first[at] == map.second[at] ? 0 : static_cast<int>(std::lround(f * 256));
    }
    return map;
}

bool PictureScaler::setLayout(const PictureLayout& layout, int sourceWidth, int sourceHeight) {
    const bool same = layout.x == layout_.x && layout.y == layout_.y && layout.width == layout_.width &&
                      layout.height == layout_.height && sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_;
    if (same) return false;
    layout_ = layout;
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    columns_ = axisMap(layout.width, layout.stageWidth, sourceWidth);
    rows_ = axisMap(layout.height, layout.stageHeight, sourceHeight);
    cachedRow_[0] = cachedRow_[1] = -1;
    return true;
}

const std::vector<std::uint32_t>& PictureScaler::scaledRow(const std::uint8_t* pixels, int row, int slot) {
    std::vector<std::uint32_t>& out = cache_[slot];
    if (cachedRow_[slot] == row && out.size() == static_cast<std::size_t>(layout_.width)) return out;
    out.resize(static_cast<std::size_t>(layout_.width));
    const std::uint8_t* from = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(sourceWidth_);
    for (std::size_t x = 0; x < out.size(); ++x) {
        out[x] = blend(rgbOf(from[columns_.first[x]]), rgbOf(from[columns_.second[x]]), columns_.weight[x]);
    }
    cachedRow_[slot] = row;
    return out;
}

const std::vector<std::pair<int, int>>& PictureScaler::draw(const std::uint8_t* pixels,
                                                            const std::vector<bool>& changedRows, bool all,
                                                            const Target& target) {
    runs_.clear();
    // The cache holds rows of an earlier frame.
    cachedRow_[0] = cachedRow_[1] = -1;
    const auto changed = [&](int row) {
        return all || (row >= 0 && static_cast<std::size_t>(row) < changedRows.size() &&
                       changedRows[static_cast<std::size_t>(row)]);
    };
    for (int y = 0; y < layout_.height; ++y) {
        const auto at = static_cast<std::size_t>(y);
        const int a = rows_.first[at], b = rows_.second[at];
        if (!changed(a) && !changed(b)) continue;
        if (runs_.empty() || runs_.back().second != y) runs_.emplace_back(y, y + 1);
        else runs_.back().second = y + 1;
        // Two slots: a row of the pair stays cached for the next picture row.
        const int slotA = cachedRow_[1] == a ? 1 : 0;
        const std::vector<std::uint32_t>& upper = scaledRow(pixels, a, slotA);
        const std::vector<std::uint32_t>& lower = a == b ? upper : scaledRow(pixels, b, 1 - slotA);
        const int w = rows_.weight[at];
        std::uint32_t* out = target.origin + static_cast<std::ptrdiff_t>(y) * target.pitch;
        if (target.redShift == 16 && target.greenShift == 8 && target.blueShift == 0) {
            // The usual 0xRRGGBB surface needs no repacking.
            const std::size_t n = upper.size();
            const std::uint32_t* up = upper.data();
            const std::uint32_t* low = lower.data();
            if (w == 0) {
                for (std::size_t x = 0; x < n; ++x) out[x] = target.opaque | up[x];
            } else {
                for (std::size_t x = 0; x < n; ++x) out[x] = target.opaque | mixColours(up[x], low[x], w);
            }
        } else {
            for (std::size_t x = 0; x < upper.size(); ++x) {
                const std::uint32_t c = blend(upper[x], lower[x], w);
                out[x] = target.opaque | (c >> 16 & 255) << target.redShift | (c >> 8 & 255) << target.greenShift |
                         (c & 255) << target.blueShift;
            }
        }
    }
    return runs_;
}
