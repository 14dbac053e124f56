// Where the picture goes in the window: 4:3, centred, black bars beside it,
// and how it is scaled so that pixels stay sharp and even.
#pragma once

struct PictureLayout {
    // The 4:3 picture in the drawable's pixels.
    int x = 0, y = 0, width = 0, height = 0;
    // The framebuffer is first enlarged by whole factors with nearest-neighbour
    // to stageWidth x stageHeight; only the remaining fraction up to the picture
    // size is filtered. exact: no remaining fraction.
    int stageWidth = 0, stageHeight = 0;
    bool exact = false;
};

// outputWidth x outputHeight: the drawable in pixels (not the window's points).
PictureLayout pictureLayout(int outputWidth, int outputHeight, int sourceWidth, int sourceHeight);

// The first window size: the largest 4:3 size that fits the usable desktop
// area (the picture scales smoothly between whole factors), at least 640x480.
struct WindowSize {
    int width = 640, height = 480;
};
WindowSize windowSize(int usableWidth, int usableHeight);
