// The console's backend on SDL2: the window, its events and the clock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/scale.h"

class SdlBackend : public Backend {
public:
    // Opens the window, full-screen or framed, and the audio device; throws
    // SdlUnavailable without a display. Without audio it runs silently and
    // says so on stderr.
    explicit SdlBackend(bool fullScreen = true);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double now() override;
    double secondsSinceMidnight() override;
    void present(const Screen& screen) override;
    bool presentDue() override;
    void idle() override;
    void waitUntil(double deadline, bool untilKey) override;
    void playSound(SoundKind kind, std::string_view text, const std::vector<Tone>& tones) override;
    void screenModeChanged(ScreenMode mode) override;
    int runShellCommand(std::string_view command) override;

    void toggleFullScreen();
    // Frames put on the display so far.
    std::uint64_t framesShown() const { return framesShown_; }
    bool audible() const { return audio_->audible(); }

private:
    // Takes every pending event; closing the window throws ProgramEnd.
    void pumpEvents();
    void handle(const SDL_Event& event);
    // Blocks for at most seconds until an event comes, and takes it.
    void waitForEvents(double seconds);
    // Shows shownPixels_: all of it, or the rows marked in changedRows_.
    void render(bool all);
    bool cursorShown(const Screen& screen);
    void renderOnCpu(bool all);
    void askFullScreen();
    // Sizes the framed window to the largest multiple of 640x480 that fits the
    // usable desktop together with its frame, and centres it there.
    void fitWindow();
    // Waits (briefly) for the window manager's frame; its left and top
    // widths as x and y, its added width and height as w and h.
    SDL_Rect waitForFrame();
    bool makeTextures(int sourceHeight, int stageWidth, int stageHeight);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;  // the framebuffer in colours, 640 x its height
    SDL_Texture* stage_ = nullptr;   // enlarged by whole factors
    int sourceHeight_ = 0, stageWidth_ = 0, stageHeight_ = 0;
    bool targetsWork_ = false;
    bool onCpu_ = false;  // scaled by PictureScaler into the window surface
    PictureScaler scaler_;
    std::vector<SDL_Rect> updateRects_;  // of the rows drawn on the CPU; kept between frames
    std::unique_ptr<SdlAudio> audio_;

    Uint64 counterAtStart_ = 0;
    double counterRate_ = 1;
    double lastPresent_ = -1;
    bool fullScreen_ = true;
    bool fullScreenAsked_ = false;  // done in the first wait after the first frame
    bool managed_ = true;           // a window manager runs
    // The framed window's place and size when it last went full-screen.
    SDL_Rect framed_{0, 0, 0, 0};
    bool framedKnown_ = false;
    bool redrawNeeded_ = true;
    std::vector<std::uint8_t> shownPixels_;  // the framebuffer as last shown
    int shownHeight_ = 0;
    std::vector<bool> changedRows_;  // of the frame being shown
    std::vector<std::uint8_t> withCursor_;  // the framebuffer with the input cursor
    std::uint64_t framesShown_ = 0;
    // The keypad digit just delivered, whose text input is a repeat.
    std::string textToSkip_;
};
