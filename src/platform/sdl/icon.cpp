#include "platform/sdl/icon.h"

#include <cstdint>

namespace {

constexpr int kSize = 32;

// 'B' brick, 'D' dark door, '.' transparent: a keep with two towers.
constexpr const char* kShape[kSize] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "BBB..BBB..............BBB..BBB..",
    "BBB..BBB..............BBB..BBB..",
    "BBBBBBBB..............BBBBBBBB..",
    "BBBBBBBB..............BBBBBBBB..",
    "BBBBBBBB..............BBBBBBBB..",
    "BBBBBBBB..BBB..BB..BBBBBBBBBBB..",
    "BBBBBBBB..BBB..BB..BBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBBDDDDBBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "BBBBBBBBBBBBDDDDDDBBBBBBBBBBBB..",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "................................",
    "................................",
};

std::uint32_t pixelAt(int x, int y) {
    constexpr std::uint32_t kClear = 0x00000000, kBrick = 0xFFAA0000, kMortar = 0xFF555555,
                            kDoor = 0xFF000000, kGrass = 0xFF00AA00;
    switch (kShape[y][x]) {
        case 'B': {
            // Bricks 4 wide and 2 high, every other course shifted by half a brick;
            // mortar on the bottom row of a course and the left column of a brick.
            const int course = y / 2;
            const bool mortar = y % 2 == 1 || (x + (course % 2) * 2) % 4 == 0;
            return mortar ? kMortar : kBrick;
        }
        case 'D': return kDoor;
        case 'G': return kGrass;
        default: return kClear;
    }
}

}  // namespace

SDL_Surface* makeFortressIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return nullptr;
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < kSize; ++x) row[x] = pixelAt(x, y);
    }
    return icon;
}
