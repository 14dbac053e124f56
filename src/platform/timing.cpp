// The console's rules of time, the same for every backend: when a frame is
// presented, how long a wait lasts, and the beat that sounds keep.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/test_hooks.h"

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
// Long drawing shows a new frame at least this often, counted from the later
// of the last present and the end of the last wait: a step that draws for
// less (a flight step) is shown once, whole, as its rest begins.
constexpr double kFrameSeconds = 0.016;
// A key wait right after the game drew or read the clock comes back this
// soon, in case the game watches the clock while it waits; a game that only
// looks for keys waits until one comes.
constexpr double kShortWaitSeconds = 0.030;
// A little past the blink's turn, so that the frame presented then shows it.
constexpr double kBlinkMargin = 0.001;
// A sound asked for at most this late after the last one ended follows on
// from it (longer for one that begins with a rest, see playTones).
constexpr double kFollowOnSeconds = 0.004;
// Far longer than any tune.
constexpr double kLongestSound = 86400;

void pumpSources(double now) {
    // The held keys are the backend's own keys: their repeats come first.
    console().heldKeys.pump(now);
    // The key filter is told which source types; back to the backend's own
    // input afterwards, also when a pump throws.
    struct Typing {
        const InputSource*& typing = console().keyboard.typing;
        ~Typing() { typing = nullptr; }
    } typing;
    // A copy: a source may remove itself while it types.
    const std::vector<InputSource*> sources = console().sources;
    for (InputSource* source : sources) {
        typing.typing = source;
        source->pump(now);
    }
}

double nextKeyDue(double now) {
    double due = console().heldKeys.nextKeyDue(now);
    for (InputSource* source : console().sources) due = std::min(due, source->nextKeyDue(now));
    return due;
}

// When the input cursor next turns on or off.
double nextBlink(double now) {
    return (std::floor(now / kCursorBlinkSeconds) + 1) * kCursorBlinkSeconds + kBlinkMargin;
}

}  // namespace

ConsoleTestHooks& consoleTestHooks() {
    static ConsoleTestHooks hooks;
    return hooks;
}

void markBusy() { console().presenting.busy = true; }

void presentNow() {
    ConsoleState& c = console();
    Presenting& p = c.presenting;
    Backend& b = backend();
    const Screen& s = c.screen;
    p.lastPresent = b.now();
    const std::vector<std::uint8_t>& pixels = pixelsShown(s, p.lastPresent, p.withCursor);
    const std::size_t width = static_cast<std::size_t>(std::max(s.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(s.height, 0));
    if (pixels.size() != width * height) return;
    const bool sameSize = p.shownWidth == s.width && p.shownHeight == s.height && p.shown.size() == pixels.size();
    p.changedRows.assign(height, !sameSize);
    bool changed = !sameSize;
    if (sameSize) {
        for (std::size_t y = 0; y < height; ++y) {
            if (std::memcmp(p.shown.data() + y * width, pixels.data() + y * width, width) != 0) {
                p.changedRows[y] = true;
                changed = true;
            }
        }
    }
    if (changed) {
        p.shown = pixels;
        p.shownWidth = s.width;
        p.shownHeight = s.height;
    }
    const Frame frame{s, p.shown, p.changedRows, changed, p.lastPresent};
    b.frame(frame);
    const std::vector<Output*> outputs = c.outputs;
    for (Output* output : outputs) output->frame(frame);
}

void drawingDone() {
    if (consoleTestHooks().afterDrawing) consoleTestHooks().afterDrawing();
    Presenting& p = console().presenting;
    p.busy = true;
    Backend& b = backend();
    const double now = b.now();
    pumpSources(now);
    if (now - std::max(p.lastPresent, p.waitEnded) < kFrameSeconds) return;
    presentNow();
    // No wait follows: the outside world gets its turn now (a page is
    // painted only then).
    b.takeInput({Waiting::Poll, now, now});
}

void waitFor(Waiting kind, double until) {
    ConsoleState& c = console();
    Backend& b = backend();
    presentNow();
    double now = b.now();
    const std::uint64_t pressesBefore = keyPresses();
    const bool hotKeyBefore = hotKeyWaiting();
    pumpSources(now);
    // A source's key ends a wait for a key at once.
    const bool keyCame = keyPresses() != pressesBefore || (!hotKeyBefore && hotKeyWaiting());
    if (!(keyCame && (kind == Waiting::Key || kind == Waiting::Press))) {
        double recheck = kForever;
        if (kind == Waiting::Key) {
            if (c.presenting.busy) recheck = now + kShortWaitSeconds;
            if (c.screen.inputCursor) recheck = std::min(recheck, nextBlink(now));
        }
        b.takeInput({kind, std::min(until, nextKeyDue(now)), recheck});
        now = b.now();
        pumpSources(now);
    }
    c.presenting.busy = false;
    c.presenting.waitEnded = b.now();
    c.beat.waitedSince = true;
}

void playTones(SoundKind kind, std::string_view text, const std::vector<Tone>& tones) {
    ConsoleState& c = console();
    Backend& b = backend();
    presentNow();
    const double now = b.now();
    double total = 0;
    double leadingRest = 0;
    bool leading = true;
    for (const Tone& t : tones) {
        const bool timed = t.seconds > 0 && std::isfinite(t.seconds);
        if (leading && (t.frequency > 0 || !(t.seconds >= 0) || !std::isfinite(t.seconds))) leading = false;
        if (leading) leadingRest += t.seconds;
        if (timed) total = std::min(total + t.seconds, kLongestSound);
    }
    // The beat: a sound asked for right after the last one ended, with only
    // drawing in between, follows on from that end instead of now, so that a
    // run of sounds keeps an absolute beat rather than adding up the moments
    // it took to draw. One that begins with a rest (the flight's "p64")
    // follows on while it is less late than that rest is long, so a late step
    // is made up by the next ones; later than that, the beat starts again
    // from now, with no burst of catch-up. Time spent waiting is never made up.
    double start = now;
    Beat& beat = c.beat;
    if (beat.soundBefore && !beat.waitedSince && beat.lastEnd <= now) {
        const double behind = now - beat.lastEnd;
        if (behind <= kFollowOnSeconds || behind < leadingRest) start = beat.lastEnd;
    }
    const double end = start + total;
    beat.soundBefore = true;
    beat.lastEnd = end;
    const Sound sound{kind, text, tones, start};
    b.sound(sound);
    const std::vector<Output*> outputs = c.outputs;
    for (Output* output : outputs) output->sound(sound);
    const Waiting waiting = kind == SoundKind::Beep ? Waiting::Beep : Waiting::Music;
    // Once even for a sound of no length: input is taken as after any sound.
    do {
        waitFor(waiting, end);
    } while (b.now() < end);
    beat.waitedSince = false;
}
