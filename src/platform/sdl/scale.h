// The picture scaled on the CPU, for machines without a graphics device:
// whole factors by nearest neighbour, only the remaining fraction filtered,
// as the renderer does it on a GPU. Only the rows that changed are redone.
#pragma once

#include <cstdint>
#include <optional>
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
    // The mixed colours of each column for the target's channel order.
    void makeColumnColours(const Target& target);

    PictureLayout layout_;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    AxisMap columns_, rows_;
    // Each column's weight as an index into columnColours_, times 256.
    std::vector<int> columnTable_;
    std::vector<int> weights_;  // the distinct column weights
    // For each distinct weight, the 256 colour pairs mixed, in the working
    // order: the target's own when its channels are whole bytes 0-23, else
    // 0xRRGGBB; with the target's alpha bits.
    std::vector<std::uint32_t> columnColours_;
    bool targetOrder_ = false;
    // columnStart_[i] is the first column of source pixel i (the picture's
    // width past the end).
    std::vector<std::size_t> columnStart_;  // the working order is the target's
    struct MadeFor {
        int shifts[3];
        std::uint32_t opaque;
    };
    std::optional<MadeFor> madeFor_;  // the target columnColours_ was made for
    std::vector<std::uint32_t> cache_[2];  // source rows scaled across, in the working order
    int cachedRow_[2] = {-1, -1};
    std::vector<std::pair<int, int>> runs_;  // kept to spare an allocation per frame
};
