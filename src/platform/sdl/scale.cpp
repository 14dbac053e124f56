#include "platform/sdl/scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

// mixColours over whole rows, byte by byte: (x·(256 − w) + y·w + 128) >> 8
// fits 16 bits, so the compiler can do 8 or 16 bytes at a time. A fourth byte
// equal in both rows (the alpha bits) stays as it is.
void mixRows(const std::uint32_t* __restrict up, const std::uint32_t* __restrict low, std::uint32_t* __restrict out,
             std::size_t n, int w) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(up);
    const auto* b = reinterpret_cast<const std::uint8_t*>(low);
    auto* to = reinterpret_cast<std::uint8_t*>(out);
    const auto wa = static_cast<std::uint16_t>(256 - w);
    const auto wb = static_cast<std::uint16_t>(w);
    const auto mix = [&](std::size_t i) {
        to[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * wb + 128u) >> 8);
    };
    const std::size_t bytes = n * 4;
    // Blocks of a fixed length vectorise even where the compiler weighs a loop cheaply.
    constexpr std::size_t kBlock = 64;
    std::size_t i = 0;
    for (; i + kBlock <= bytes; i += kBlock) {
        for (std::size_t j = 0; j < kBlock; ++j) mix(i + j);
    }
    for (; i < bytes; ++i) mix(i);
}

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
    // Only a few weights recur along a row (9 at the usual sizes).
    weights_.clear();
    columnTable_.resize(columns_.weight.size());
    for (std::size_t x = 0; x < columns_.weight.size(); ++x) {
        const int w = columns_.weight[x];
        auto it = std::find(weights_.begin(), weights_.end(), w);
        if (it == weights_.end()) it = weights_.insert(weights_.end(), w);
        columnTable_[x] = static_cast<int>(it - weights_.begin()) * 256;
    }
    // axisMap mixes each column's pixel with its right neighbour (or weighs the
    // neighbour 0) and goes along the source in order, so a row's neighbour
    // pairs can be worked out once per source pixel.
    columnStart_.assign(static_cast<std::size_t>(std::max(sourceWidth, 0)) + 1, columns_.first.size());
    for (std::size_t x = columns_.first.size(); x-- > 0;) {
        columnStart_[static_cast<std::size_t>(columns_.first[x])] = x;
    }
    for (std::size_t i = columnStart_.size() - 1; i-- > 0;) columnStart_[i] = std::min(columnStart_[i], columnStart_[i + 1]);
    madeFor_.reset();
    return true;
}

void PictureScaler::makeColumnColours(const Target& target) {
    const int shifts[3] = {target.redShift, target.greenShift, target.blueShift};
    if (madeFor_ && std::equal(shifts, shifts + 3, madeFor_->shifts) && madeFor_->opaque == target.opaque) {
        return;
    }
    madeFor_ = MadeFor{{shifts[0], shifts[1], shifts[2]}, target.opaque};
    // Mixing works channel by channel, so it gives the same in any order of
    // whole bytes below the top one.
    const int r = target.redShift, g = target.greenShift, b = target.blueShift;
    targetOrder_ = r != g && g != b && r != b && r % 8 == 0 && g % 8 == 0 && b % 8 == 0 && r <= 16 && g <= 16 &&
                   b <= 16 && r >= 0 && g >= 0 && b >= 0 && (target.opaque & 0xFFFFFFu) == 0;
    const auto reorder = [&](std::uint32_t c) {
        if (!targetOrder_) return c;
        return (c >> 16 & 255) << r | (c >> 8 & 255) << g | (c & 255) << b;
    };
    const std::uint32_t alpha = targetOrder_ ? target.opaque : 0;
    columnColours_.resize(weights_.size() * 256);
    for (std::size_t i = 0; i < weights_.size(); ++i) {
        for (int pair = 0; pair < 256; ++pair) {
            columnColours_[i * 256 + static_cast<std::size_t>(pair)] =
                alpha | reorder(blend(rgbOf(pair >> 4), rgbOf(pair & 15), weights_[i]));
        }
    }
}

const std::vector<std::uint32_t>& PictureScaler::scaledRow(const std::uint8_t* pixels, int row, int slot) {
    std::vector<std::uint32_t>& out = cache_[slot];
    if (cachedRow_[slot] == row) return out;
    out.resize(static_cast<std::size_t>(layout_.width));
    const std::uint8_t* from = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(sourceWidth_);
    const int* table = columnTable_.data();
    const std::uint32_t* colours = columnColours_.data();
    std::uint32_t* to = out.data();
    if (sourceWidth_ <= 0) return out;
    // One pair per source pixel, for the few picture columns that show it.
    const std::size_t* next = columnStart_.data() + 1;
    const std::size_t last = static_cast<std::size_t>(sourceWidth_) - 1;
    std::size_t x = 0;
    for (std::size_t i = 0; i < last; ++i) {
        const int pair = (from[i] & 15) << 4 | (from[i + 1] & 15);
        for (const std::size_t end = next[i]; x < end; ++x) to[x] = colours[table[x] + pair];
    }
    const int pair = (from[last] & 15) * 17;
    for (const std::size_t end = next[last]; x < end; ++x) to[x] = colours[table[x] + pair];
    cachedRow_[slot] = row;
    return out;
}

const std::vector<std::pair<int, int>>& PictureScaler::draw(const std::uint8_t* pixels,
                                                            const std::vector<bool>& changedRows, bool all,
                                                            const Target& target) {
    runs_.clear();
    makeColumnColours(target);
    // The cache holds rows of an earlier frame.
    cachedRow_[0] = cachedRow_[1] = -1;
    const auto changed = [&](int row) {
        return all || (row >= 0 && static_cast<std::size_t>(row) < changedRows.size() &&
                       changedRows[static_cast<std::size_t>(row)]);
    };
    const std::size_t n = static_cast<std::size_t>(layout_.width);
    for (int y = 0; y < layout_.height; ++y) {
        const auto at = static_cast<std::size_t>(y);
        const int a = rows_.first[at], b = rows_.second[at];
        if (!changed(a) && !changed(b)) continue;
        if (runs_.empty() || runs_.back().second != y) runs_.emplace_back(y, y + 1);
        else runs_.back().second = y + 1;
        // Two slots: a row of the pair stays cached for the next picture row,
        // so each source row is scaled across once.
        const int slotA = cachedRow_[1] == a ? 1 : 0;
        const std::uint32_t* up = scaledRow(pixels, a, slotA).data();
        const std::uint32_t* low = a == b ? up : scaledRow(pixels, b, 1 - slotA).data();
        const int w = rows_.weight[at];
        std::uint32_t* out = target.origin + static_cast<std::ptrdiff_t>(y) * target.pitch;
        if (targetOrder_) {
            if (w == 0) std::copy_n(up, n, out);
            else mixRows(up, low, out, n, w);
        } else {
            for (std::size_t x = 0; x < n; ++x) {
                const std::uint32_t c = blend(up[x], low[x], w);
                out[x] = target.opaque | (c >> 16 & 255) << target.redShift | (c >> 8 & 255) << target.greenShift |
                         (c & 255) << target.blueShift;
            }
        }
    }
    return runs_;
}
