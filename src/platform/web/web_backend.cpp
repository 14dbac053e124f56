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

// Long drawing shows a new frame at least this often.
constexpr double kFrameSeconds = 0.016;
// A game waiting for a key looks at its frame this often (a key wakes it at
// once): the browser sleeps in between.
constexpr double kIdleSeconds = 0.25;
// An audio clock that has not reached a sound's end this long after it
// should have no longer holds the game up.
constexpr double kAudioGraceSeconds = 0.5;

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
    void present(const Screen& screen) override;
    bool presentDue() override;
    void idle() override;
    void waitUntil(double deadline, bool untilKey) override;
    void playSound(SoundKind kind, std::string_view text, const std::vector<Tone>& tones) override;
    int runShellCommand(std::string_view command) override;

private:
    static EM_BOOL onKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onKeyUp(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onBlur(int eventType, const EmscriptenFocusEvent* event, void* self);
    bool takeKey(const EmscriptenKeyboardEvent& event);
    // Puts the frame (with the input cursor, when it blinks on) on the canvas
    // if it differs from the one shown.
    void show(const Screen& screen);
    // Lets the browser run for at most seconds (a key or a key repeat ends
    // it early), then types the repeats due.
    void pause(double seconds);

    std::vector<std::uint8_t> shown_;       // the frame as last drawn, palette indexes
    std::vector<std::uint8_t> withCursor_;  // the framebuffer with the input cursor
    std::vector<std::uint32_t> colours_;    // the frame in RGBA for the canvas
    double lastPresent_ = -1;
    double lastWaitEnd_ = -1;
    bool drawingPresent_ = false;  // presentDue said yes: no wait follows the frame
    // The sound clock of the last sound: the audio context's, or now()'s
    // while the context does not run.
    bool lastOnAudio_ = false;
    double lastSoundEnd_ = -std::numeric_limits<double>::infinity();
    // Every held key repeats on its own; the browser's repeats are dropped.
    // Browsers tell no repeat rate, so it is the usual one.
    KeyRepeater repeater_;
    Gamepads pads_{repeater_};
    PagePads pagePads_{pads_};
    // The page's touch buttons: held keys of the same repeater.
    PageTouch touch_{repeater_};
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

EM_BOOL WebBackend::onKeyUp(int, const EmscriptenKeyboardEvent* event, void* self) {
    static_cast<WebBackend*>(self)->repeater_.release(heldKeyId(*event));
    return EM_FALSE;
}

EM_BOOL WebBackend::onBlur(int, const EmscriptenFocusEvent*, void* self) {
    // The keys' releases go elsewhere now.
    static_cast<WebBackend*>(self)->pads_.releaseAll();
    static_cast<WebBackend*>(self)->repeater_.releaseAll();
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
    // typed by the repeater instead.
    if (event.repeat != 0) return true;
    repeater_.press(heldKeyId(event), text, now());
    page::wake();
    return true;
}

void WebBackend::pause(double seconds) {
    seconds = std::min(seconds, repeater_.nextKeyDue(now()) - now());
    page::wait(std::max(seconds, 0.0) * 1000.0);
    lastWaitEnd_ = now();
    pagePads_.read(lastWaitEnd_);
    repeater_.pump(lastWaitEnd_);
    touch_.update();
}

bool WebBackend::presentDue() {
    // Counted from the last frame or the end of the last wait, whichever is
    // later: drawing just after a wait has shown nothing new yet.
    drawingPresent_ = now() - std::max(lastPresent_, lastWaitEnd_) >= kFrameSeconds;
    return drawingPresent_;
}

void WebBackend::present(const Screen& screen) {
    lastPresent_ = now();
    const bool drawing = drawingPresent_;
    drawingPresent_ = false;
    if (screen.height > 0 && screen.pixels.size() == static_cast<std::size_t>(screen.width * screen.height)) {
        show(screen);
        touch_.update();
        page::presented();
    }
    // No wait follows: the browser paints (and takes keys) only when the page
    // lets it run.
    if (drawing) pause(0);
}

void WebBackend::show(const Screen& screen) {
    const std::vector<std::uint8_t>& frame = pixelsShown(screen, now(), withCursor_);
    // Equal frames of another mode differ in size, so this compares the mode too.
    if (frame == shown_) return;
    shown_ = frame;
    colours_.resize(shown_.size());
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = rgba(kPalette[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < shown_.size(); ++i) colours_[i] = palette[shown_[i] & 15];
    page::drawFrame(colours_.data(), screen.width, screen.height);
}

void WebBackend::idle() {
    if (keyWaiting()) return;
    double seconds = kIdleSeconds;
    if (screen().inputCursor) {
        // Until the cursor blinks next.
        const double phase = std::fmod(now(), kCursorBlinkSeconds);
        seconds = std::min(seconds, kCursorBlinkSeconds - phase + 0.001);
    }
    pause(seconds);
}

void WebBackend::waitUntil(double deadline, bool untilKey) {
    const std::uint64_t pressesBefore = keyPresses();
    for (;;) {
        if (untilKey && (keyPresses() != pressesBefore || hotKeyWaiting())) return;
        const double left = deadline - now();
        if (!(left > 0)) return;
        pause(std::min(left, kIdleSeconds));
    }
}

void WebBackend::playSound(SoundKind, std::string_view, const std::vector<Tone>& tones) {
    const double audioNow = page::audioTime();
    const bool onAudio = audioNow >= 0;
    // What is heard now, and the soonest a tone can start: the audio context
    // runs ahead of its speakers by the output's latency.
    const double heard = onAudio ? audioNow : now();
    const double earliest = onAudio ? std::max(heard, page::audioScheduleTime()) : heard;
    double total = 0;
    bool silent = true;
    for (const Tone& t : tones) {
        if (t.seconds > 0 && std::isfinite(t.seconds)) total += t.seconds;
        if (t.frequency > 0) silent = false;
    }
    // Rests keep a beat: each ends at the last sound's end plus its length
    // while the game is less than one rest behind, so that a flight keeps its
    // pace however long each step took to draw; further behind, the beat
    // starts again from now. Tones start as soon as they can be heard whole.
    double base = silent ? heard : earliest;
    if (silent && onAudio == lastOnAudio_ && heard - lastSoundEnd_ < total) base = lastSoundEnd_;
    double offset = 0;
    for (const Tone& t : tones) {
        if (!(t.seconds > 0) || !std::isfinite(t.seconds)) continue;
        if (onAudio && t.frequency > 0) page::scheduleTone(t.frequency, base + offset, base + offset + t.seconds);
        offset += t.seconds;
    }
    const double end = base + total;
    lastOnAudio_ = onAudio;
    lastSoundEnd_ = end;

    // The same end on the page's clock, for an audio clock that stops.
    const double pageEnd = now() + (end - heard);
    for (;;) {
        const double clock = onAudio ? page::audioTime() : now();
        double left = clock >= 0 ? end - clock : pageEnd - now();
        if (onAudio) left = std::min(left, pageEnd + kAudioGraceSeconds - now());
        if (!(left > 0)) break;
        pause(std::min(left, kIdleSeconds));
    }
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
