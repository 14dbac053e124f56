/*
 * Bridges the C++ backend and the browser: the JavaScript bodies run in the page, and the
 * functions of namespace page pass their arguments on to them. State that must outlast a call,
 * such as the canvas context, the wake function of the running wait and the audio context with its
 * tones, stays on the JavaScript side. Without an audio context the sound functions do nothing or
 * return -1, so the game runs on silently.
 */
#include "platform/web/page.h"

#include <emscripten.h>

// Everything the page keeps lives on Module.tolmark.
// clang-format off
EM_JS(void, tolmark_draw_frame, (const void* rgba, int width, int height), {
    const t = Module.tolmark || (Module.tolmark = {});
    const canvas = t.canvas || (t.canvas = document.getElementById('screen'));
    if (!t.context) t.context = canvas.getContext('2d', {alpha: false});
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    t.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    tolmarkPage.frameDrawn();
});

EM_JS(void, tolmark_presented, (), {
    // A test may ask for the moment of each present; the game never reads it.
    if (Array.isArray(window.tolmarkFrames)) window.tolmarkFrames.push(performance.now());
});

EM_ASYNC_JS(void, tolmark_wait, (double milliseconds), {
    const t = Module.tolmark || (Module.tolmark = {});
    await new Promise(resolve => {
        let timer = null;
        let stopWatching = null;
        function done() {
            if (timer !== null) clearTimeout(timer);
            if (stopWatching) stopWatching();
            // With no wait running there is nothing to wake, and a wake then is not remembered. A
            // caller must keep its own flag and test it before waiting, as WebBackend does with
            // woken_.
            t.wake = null;
            resolve();
        }
        t.wake = done;
        // Game pads tell of their buttons by no event: they are watched.
        if (t.watchPads) stopWatching = t.watchPads(done);
        if (milliseconds > 0) {
            // Rounded up because timers drop fractions: 0.4 ms would become 0, and a caller
            // looping until its deadline would spin.
            timer = setTimeout(done, Math.ceil(milliseconds));
        } else if (milliseconds < 0) {
            // Until wake: a key or the game's own call.
        } else {
            // A message comes back at once; a timeout would be held for 4 ms
            // once timeouts nest.
            if (!t.channel) {
                t.channel = new MessageChannel();
                // This ends whichever wait is running when the message arrives, even one begun
                // after the message was posted. So a wait can return early, and callers check
                // their condition again.
                t.channel.port1.onmessage = () => { if (t.wake) t.wake(); };
            }
            t.channel.port2.postMessage(0);
        }
    });
});

EM_JS(void, tolmark_wake, (), {
    const t = Module.tolmark;
    if (t && t.wake) t.wake();
});

// 01:02:03.5 gives 3600 + 120 + 3.5 = 3723.5. The value falls back to 0 at midnight, so it cannot
// measure durations.
EM_JS(double, tolmark_seconds_since_midnight, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

EM_JS(void, tolmark_toggle_full_screen, (), {
    tolmarkPage.toggleFullScreen();
});

EM_JS(void, tolmark_hide_game, (), {
    tolmarkPage.gameOver();
});

EM_JS(void, tolmark_make_audio, (), {
    const t = Module.tolmark || (Module.tolmark = {});
    if (t.audio) return;
    try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        t.audio = new Context();
        t.tones = new Set();
        t.lastAudioTime = 0;
    } catch (e) {
        t.audio = null;
    }
});

EM_JS(void, tolmark_start_audio, (), {
    const t = Module.tolmark;
    if (!t || !t.audio || t.audio.state !== 'suspended') return;
    try {
        // A refused resume rejects the promise later, outside the try, so it needs a catch of its
        // own.
        t.audio.resume().catch(() => {});
    } catch (e) {
        // It stays silent; the game goes on by the page's clock.
    }
});

EM_JS(double, tolmark_audio_time, (), {
    const t = Module.tolmark;
    if (!t || !t.audio || t.audio.state !== 'running') return -1;
    // The context's clock moves in blocks; the output timestamp ties it to
    // performance.now(), which is smooth.
    let time = t.audio.currentTime;
    if (t.audio.getOutputTimestamp) {
        const stamp = t.audio.getOutputTimestamp();
        if (stamp.performanceTime > 0) {
            // With a stamp of 2.0 s taken at 5000 ms, a call at 5010 ms gives 2.01 s. Moving
            // between the two sources could step back slightly, so the largest time returned so
            // far is the floor.
            time = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        }
    }
    t.lastAudioTime = Math.max(t.lastAudioTime, time);
    return t.lastAudioTime;
});

EM_JS(double, tolmark_audio_schedule_time, (), {
    const t = Module.tolmark;
    return t && t.audio ? t.audio.currentTime : -1;
});

// Times are seconds on the context's clock, and end must lie after start. The set holds each tone
// until it ends, so that silence can reach it.
EM_JS(void, tolmark_schedule_tone, (double frequency, double start, double end), {
    const t = Module.tolmark;
    if (!t || !t.audio) return;
    const audio = t.audio;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.value = 0.12;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.onended = () => {
        t.tones.delete(oscillator);
        gain.disconnect();
    };
    t.tones.add(oscillator);
    oscillator.start(start);
    oscillator.stop(end);
});

EM_JS(void, tolmark_silence, (), {
    const t = Module.tolmark;
    if (!t || !t.tones) return;
    for (const oscillator of t.tones) {
        // Stopping without a time means now and replaces the end set earlier; a tone not yet begun
        // is never heard.
        try { oscillator.stop(); } catch (e) {}
    }
    t.tones.clear();
});
// clang-format on

namespace page {

// The pixels are copied to the canvas before this returns, so the caller may reuse its buffer.
void drawFrame(const std::uint32_t* rgba, int width, int height) { tolmark_draw_frame(rgba, width, height); }
void presented() { tolmark_presented(); }
// Key and touch handlers run C++ code while this is suspended, so state read before the call may
// have changed after it.
void wait(double milliseconds) { tolmark_wait(milliseconds); }
void wake() { tolmark_wake(); }
double secondsSinceMidnight() { return tolmark_seconds_since_midnight(); }
void toggleFullScreen() { tolmark_toggle_full_screen(); }
void hideGame() { tolmark_hide_game(); }
void makeAudio() { tolmark_make_audio(); }
void startAudio() { tolmark_start_audio(); }
double audioTime() { return tolmark_audio_time(); }
double audioScheduleTime() { return tolmark_audio_schedule_time(); }
void scheduleTone(double frequency, double start, double end) { tolmark_schedule_tone(frequency, start, end); }
void silence() { tolmark_silence(); }

}  // namespace page
