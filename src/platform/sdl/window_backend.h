// The console's backend on SDL2: the window, its events and keys, the sound
// and the clock, each a part of its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/events.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window.h"

class SdlBackend : public Backend {
public:
    // Opens the window, full-screen or framed; throws SdlUnavailable without
    // a display. The audio device opens only once a tone is due; without one
    // the game plays silently and says so on stderr.
    explicit SdlBackend(bool fullScreen = true);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double now() override { return clock_.now(); }
    double secondsSinceMidnight() override;
    void takeInput(const Wait& wait) override;
    void wake() override { events_.wake(); }
    RepeatTiming keyRepeat() override { return events_.keyRepeat(); }
    void frame(const Frame& frame) override;
    void sound(const Sound& sound) override;
    void modeChanged(ScreenMode) override { window_.needRedraw(); }
    int runShellCommand(std::string_view command) override;

    // What tests and benchmarks may watch; nothing of the game uses it.
    struct TestView {
        const SdlWindow& window;
        const SdlAudio& audio;
        // Frames put on the display so far.
        std::uint64_t framesShown() const { return window.framesShown(); }
        // The audio device is open.
        bool audible() const { return audio.audible(); }
    };
    void setTitle(const std::string& title) { SDL_SetWindowTitle(window_.handle(), title.c_str()); }
    TestView testView() const { return {window_, audio_}; }
    // For benchmarks: now() of every frame shown from here on is appended to
    // log (nullptr stops it).
    void logFramesForTests(std::vector<double>* log) { window_.logFrames(log); }

private:
    // Takes the events and draws what the window asked for again; in the
    // first wait after the first frame it also says whether there is sound.
    void pumpEvents(bool waiting);

    // SDL itself, ended after every part below.
    struct Session {
        ~Session() { SDL_Quit(); }
    } session_;
    SdlClock clock_;
    SdlWindow window_;
    SdlEvents events_;
    SdlAudio audio_;
    bool audioProbed_ = false;
};
