#include "platform/sdl/icon.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/icon_picture.h"

SDL_Surface* makeFortressIcon() {
    constexpr int kSize = 32;
    const std::vector<std::uint8_t> rgba = drawFortressIcon(kSize);
    // RGBA32 is R, G, B, A in memory on every machine, as the picture is.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return nullptr;
    for (int y = 0; y < kSize; ++y) {
        const std::uint8_t* row = &rgba[static_cast<std::size_t>(y) * kSize * 4];
        std::memcpy(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch, row, kSize * 4);
    }
    return icon;
}
