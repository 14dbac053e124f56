// The game's window: made on a real display, fitted to the desktop, full
// screen or framed, and the frames shown in it through its presenter.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/presenter.h"

class SdlWindow {
public:
    // Starts SDL's video and opens the window, full-screen or framed; throws
    // SdlUnavailable without a display.
    SdlWindow(bool fullScreen, const SdlClock& clock);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }

    // Shows a frame the console presented, when it changed or the window
    // asked to be drawn again.
    void show(const Frame& frame);
    // The window asked to be drawn again (exposed, resized, another mode).
    void needRedraw() { redrawNeeded_ = true; }
    // Draws the frame last shown again if the window asked for it.
    void redrawIfNeeded();
    // The graphics device lost what it held.
    void deviceLost();
    void toggleFullScreen();
    // Full screen is asked for only once the first frame is shown: asking can
    // wait a tenth of a second for the window manager's answer.
    void goFullScreenOnce();

    // For tests and benchmarks: frames put on the display so far, and now()
    // of every frame shown from here on appended to log (nullptr stops it).
    std::uint64_t framesShown() const { return framesShown_; }
    void logFrames(std::vector<double>* log) { frameLog_ = log; }

private:
    // Shows shownPixels_: all of it, or the rows marked in changedRows_.
    void render(bool all);
    // Sizes the framed window to the largest multiple of 640x480 that fits the
    // usable desktop together with its frame, and centres it there.
    void fitWindow();
    // Waits (briefly) for the window manager's frame; its left and top
    // widths as x and y, its added width and height as w and h.
    SDL_Rect waitForFrame();

    const SdlClock& clock_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    bool fullScreen_ = true;
    bool fullScreenAsked_ = false;
    bool managed_ = true;  // a window manager runs
    // The framed window's place and size when it last went full-screen.
    SDL_Rect framed_{0, 0, 0, 0};
    bool redrawNeeded_ = true;
    std::vector<std::uint8_t> shownPixels_;  // the framebuffer as last shown
    int shownWidth_ = 0, shownHeight_ = 0;
    std::vector<bool> changedRows_;  // of the frame being shown
    std::uint64_t framesShown_ = 0;
    std::vector<double>* frameLog_ = nullptr;
};
