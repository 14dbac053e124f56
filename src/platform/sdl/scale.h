// The picture scaled on the CPU, for machines without a graphics device:
// whole factors by nearest neighbour, only the remaining fraction filtered,
// as the renderer does it on a GPU. Only the rows that changed are redone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/layout.h"

// For each picture coordinate along one axis: the two source pixels it lies
// between and the weight of the second, 0..256 (0 where both are the same).
struct AxisMap {
    std::vector<int> first, second, weight;
};

AxisMap axisMap(int pictureSize, int stageSize, int sourceSize);

// A 32-bit target: where the picture's pixel (0, 0) is, the row pitch in
// pixels, and the bit positions of red, green and blue.
struct Target {
    std::uint32_t* origin;
    int pitch;
    int redShift, greenShift, blueShift;
    std::uint32_t opaque;  // alpha bits, if the format has them
};

class PictureScaler {
public:
    // Sets the picture's geometry; true when it changed (draw it all then).
    bool setLayout(const PictureLayout& layout, int sourceWidth, int sourceHeight);
    // Draws the picture rows that show a source row marked in changedRows
    // (all rows when all is true) and returns them as runs [begin, end),
    // valid until the next draw.
    const std::vector<std::pair<int, int>>& draw(const std::uint8_t* pixels, const std::vector<bool>& changedRows,
                                                 bool all, const Target& target);

private:
    const std::vector<std::uint32_t>& scaledRow(const std::uint8_t* pixels, int row, int slot);

    PictureLayout layout_;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    AxisMap columns_, rows_;
    std::vector<std::uint32_t> cache_[2];  // source rows scaled across, 0xRRGGBB
    int cachedRow_[2] = {-1, -1};
    std::vector<std::pair<int, int>> runs_;  // kept to spare an allocation per frame
};
