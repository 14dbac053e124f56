#include "platform/sdl/layout.h"

#include <algorithm>

PictureLayout pictureLayout(int outputWidth, int outputHeight, int sourceWidth, int sourceHeight) {
    PictureLayout p;
    const long long w = std::max(outputWidth, 1), h = std::max(outputHeight, 1);
    const int srcW = std::max(sourceWidth, 1), srcH = std::max(sourceHeight, 1);
    // Every screen mode fills the same 4:3 picture, as on a 4:3 monitor.
    if (w * 3 >= h * 4) {
        p.height = static_cast<int>(h);
        p.width = static_cast<int>(h * 4 / 3);
    } else {
        p.width = static_cast<int>(w);
        p.height = static_cast<int>(w * 3 / 4);
    }
    p.width = std::max(p.width, 1);
    p.height = std::max(p.height, 1);
    p.x = static_cast<int>((w - p.width) / 2);
    p.y = static_cast<int>((h - p.height) / 2);
    const int kx = std::max(1, p.width / srcW), ky = std::max(1, p.height / srcH);
    p.stageWidth = srcW * kx;
    p.stageHeight = srcH * ky;
    p.exact = p.stageWidth == p.width && p.stageHeight == p.height;
    return p;
}

WindowSize windowSize(int usableWidth, int usableHeight) {
    // Whole steps of 4x3, so that the picture fills the window exactly.
    const int steps = std::max(160, std::min(usableWidth / 4, usableHeight / 3));
    return WindowSize{4 * steps, 3 * steps};
}
