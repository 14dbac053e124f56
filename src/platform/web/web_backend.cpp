#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/gamepads.h"
#include "platform/key_repeat.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/web/keys.h"
#include "platform/web/page.h"
#include "platform/web/pads.h"
#include "platform/web/touch.h"

namespace {

std::uint32_t rgba(const Rgb& c) {
    // Little-endian memory: R, G, B, A in that order, as ImageData wants them.
    return 0xFF000000u | static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.r;
}

class WebBackend : public Backend {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    double now() override { return emscripten_get_now() / 1000.0; }
    double secondsSinceMidnight() override { return page::secondsSinceMidnight(); }
    void takeInput(const Wait& wait) override;
    void wake() override {
        woken_ = true;
        page::wake();
    }
    void frame(const Frame& frame) override;
    void sound(const Sound& sound) override;
    int runShellCommand(std::string_view command) override;

private:
    static EM_BOOL onKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onKeyUp(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onBlur(int eventType, const EmscriptenFocusEvent* event, void* self);
    bool takeKey(const EmscriptenKeyboardEvent& event);

    std::vector<std::uint32_t> colours_;  // the frame in RGBA for the canvas
    // Where the last sound ended, on the console's clock and the audio context's.
    double lastEnd_ = -1;
    double lastAudioEnd_ = -1;
    // Every held key repeats on its own in the console; the browser's
    // repeats are dropped. Browsers tell no repeat rate, so it is the usual one.
    bool woken_ = false;
    Gamepads pads_{heldKeys()};
    PagePads pagePads_{pads_};
    // The page's touch buttons: held keys as well.
    PageTouch touch_{heldKeys()};
};

WebBackend::WebBackend() {
    page::makeAudio();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::onKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::onKeyUp);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::onBlur);
}

WebBackend::~WebBackend() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    page::silence();
}

EM_BOOL WebBackend::onKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    // True stops the browser's own action (help, scrolling, focus, going back).
    return static_cast<WebBackend*>(self)->takeKey(*event) ? EM_TRUE : EM_FALSE;
}

// The key's place on the keyboard names it; a key without one (some
// on-screen keyboards) goes by its meaning.
std::string heldKeyId(const EmscriptenKeyboardEvent& event) {
    return event.code[0] != '\0' ? std::string(event.code) : std::string("key:") + event.key;
}

EM_BOOL WebBackend::onKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    heldKeys().release(heldKeyId(*event));
    return EM_FALSE;
}

EM_BOOL WebBackend::onBlur(int, const EmscriptenFocusEvent*, void* self) {
    // The keys' releases go elsewhere now.
    static_cast<WebBackend*>(self)->pads_.releaseAll();
    heldKeys().releaseAll();
    return EM_FALSE;
}

bool WebBackend::takeKey(const EmscriptenKeyboardEvent& event) {
    const PageKey key{event.key, event.code, event.ctrlKey != 0, event.altKey != 0, event.metaKey != 0};
    // Browsers let a page sound only after a key that counts as a user
    // gesture (Esc does not), so every key asks; the context made at load is
    // resumed only while it is suspended.
    page::startAudio();
    if (isFullScreenToggle(key)) {
        if (event.repeat == 0) page::toggleFullScreen();
        return true;
    }
    const std::string text = keyForPageKey(key);
    if (text.empty()) return false;
    // The browser's repeats are taken (its own action stays stopped) but
    // typed by the console's held keys instead.
    if (event.repeat != 0) return true;
    heldKeys().press(heldKeyId(event), text, now());
    page::wake();
    return true;
}

void WebBackend::frame(const Frame& frame) {
    touch_.update();
    page::presented();
    if (!frame.changed) return;
    colours_.resize(frame.pixels.size());
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = rgba(kPalette[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) colours_[i] = palette[frame.pixels[i] & 15];
    page::drawFrame(colours_.data(), frame.screen.width, frame.screen.height);
}

void WebBackend::takeInput(const Wait& wait) {
    const std::uint64_t pressesBefore = keyPresses();
    // Even a poll lets the browser run once: it paints and takes keys only then.
    if (wait.kind == Waiting::Poll) {
        page::wait(0);
        pagePads_.read(now());
        touch_.update();
        return;
    }
    const double until = std::min(wait.until, wait.recheck);
    for (;;) {
        const double t = now();
        if (keyPresses() != pressesBefore || hotKeyWaiting() || woken_ || !(t < until)) break;
        const double left = until - t;
        // Keys and wakeConsole end it early.
        page::wait(std::isinf(left) ? -1 : left * 1000.0);
        pagePads_.read(now());
        touch_.update();
    }
    woken_ = false;
}

void WebBackend::sound(const Sound& sound) {
    const double audioNow = page::audioTime();
    if (audioNow < 0) {
        lastEnd_ = -1;  // nothing sounds; the console times it
        return;
    }
    // The same start on the audio context's clock, never before the soonest a
    // tone can be heard whole; joined to the last sound when it follows on.
    double base = std::max(audioNow + (sound.start - now()), page::audioScheduleTime());
    if (sound.start == lastEnd_ && lastAudioEnd_ >= 0) base = std::max(lastAudioEnd_, page::audioScheduleTime());
    double offset = 0;
    for (const Tone& t : sound.tones) {
        if (!(t.seconds > 0) || !std::isfinite(t.seconds)) continue;
        if (t.frequency > 0) page::scheduleTone(t.frequency, base + offset, base + offset + t.seconds);
        offset += t.seconds;
    }
    lastEnd_ = sound.start + offset;
    lastAudioEnd_ = base + offset;
}

int WebBackend::runShellCommand(std::string_view command) {
    // The page has no command interpreter; "exit", the boss key's command,
    // hides the game at once.
    if (command == "exit") {
        page::hideGame();
        return 0;
    }
    return 127;
}

}  // namespace

// For tests that type faster than the game reads: how many keys wait in the
// buffer. Nothing of the page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE int tolmark_buffered_keys() { return bufferedKeys(); }
// For tests of held keys: how many keys have been typed so far.
extern "C" EMSCRIPTEN_KEEPALIVE double tolmark_key_presses() { return static_cast<double>(keyPresses()); }

std::unique_ptr<Backend> openWebBackend() { return std::make_unique<WebBackend>(); }

void showGameOver() { page::hideGame(); }
