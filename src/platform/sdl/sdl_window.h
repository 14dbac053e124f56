// The console's backend on SDL2: the window, its events and the clock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepads.h"
#include "platform/key_repeat.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/sdl_backend.h"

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
    // For tests and benchmarks: now() of every frame put on the display from
    // here on is appended to log (nullptr stops it).
    void logFrames(std::vector<double>* log) { frameLog_ = log; }
    bool audible() const { return audio_->audible(); }

private:
    // Takes every pending event; closing the window throws ProgramEnd.
    void takeEvents();
    // takeEvents, and the redraw they ask for.
    void pumpEvents();
    void handle(const SDL_Event& event);
    // Blocks for at most seconds (and not past the next key repeat) until an
    // event comes, and takes it.
    void waitForEvents(double seconds);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const SDL_TextInputEvent& text);
    void padArrived(int deviceIndex);
    void padLeft(SDL_JoystickID pad);
    // Shows shownPixels_: all of it, or the rows marked in changedRows_.
    void render(bool all);
    void askFullScreen();
    // Sizes the framed window to the largest multiple of 640x480 that fits the
    // usable desktop together with its frame, and centres it there.
    void fitWindow();
    // Waits (briefly) for the window manager's frame; its left and top
    // widths as x and y, its added width and height as w and h.
    SDL_Rect waitForFrame();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<SdlAudio> audio_;

    Uint64 counterAtStart_ = 0;
    double counterRate_ = 1;
    double lastPresent_ = -1;
    double waitEnded_ = -1;  // when the game last stopped waiting
    // Marks the end of a wait however it ends.
    struct WaitEnd {
        SdlBackend& backend;
        ~WaitEnd() { backend.waitEnded_ = backend.now(); }
    };
    bool fullScreen_ = true;
    bool fullScreenAsked_ = false;  // done in the first wait after the first frame
    bool managed_ = true;           // a window manager runs
    // The framed window's place and size when it last went full-screen.
    SDL_Rect framed_{0, 0, 0, 0};
    bool redrawNeeded_ = true;
    std::vector<std::uint8_t> shownPixels_;  // the framebuffer as last shown
    int shownWidth_ = 0, shownHeight_ = 0;
    std::vector<bool> changedRows_;  // of the frame being shown
    std::vector<std::uint8_t> withCursor_;  // the framebuffer with the input cursor
    std::uint64_t framesShown_ = 0;
    std::vector<double>* frameLog_ = nullptr;
    // Every held key repeats on its own; the system's repeats are dropped.
    KeyRepeater repeater_;
    // The keypad digit just delivered, whose text input is a repeat.
    std::string textToSkip_;
    // The text input after a system repeat of a key belongs to that repeat.
    bool skipText_ = false;
    // The key just pressed whose text input gives its key text.
    std::string awaitingText_;
    // Game pads by SDL's instance number; their buttons type through the repeater.
    Gamepads pads_{repeater_};
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};
