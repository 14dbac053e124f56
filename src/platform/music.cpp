// Music strings, the beep and the player.
#include "platform/music.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/internal.h"

namespace {

constexpr double kWholeNoteSeconds = 2.0;  // 120 quarter notes per minute
constexpr int kOctaveLow = 0, kOctaveHigh = 6;
constexpr int kLengthLow = 1, kLengthHigh = 64;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads a number at pos if there is one; saturates instead of overflowing.
bool readNumber(std::string_view s, std::size_t& pos, int& value) {
    if (pos >= s.size() || !isDigit(s[pos])) return false;
    long n = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        if (n < 100000) n = n * 10 + (s[pos] - '0');
        ++pos;
    }
    value = static_cast<int>(n);
    return true;
}

// Each dot adds half of what the previous part added.
double readDots(std::string_view s, std::size_t& pos, double seconds) {
    double part = seconds;
    while (pos < s.size() && s[pos] == '.') {
        part /= 2;
        seconds += part;
        ++pos;
    }
    return seconds;
}

// The seconds of a note or rest: its own length when a number follows, else
// the current one, and its dots.
double readDuration(std::string_view s, std::size_t& pos, int currentLength) {
    int n = 0;
    const int length = readNumber(s, pos, n) ? std::clamp(n, kLengthLow, kLengthHigh) : currentLength;
    return readDots(s, pos, kWholeNoteSeconds / length);
}

// Semitones above c of the letter.
int semitoneOf(char letter) {
    switch (letter) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        default: return 11;  // b
    }
}

// Equal temperament; octave 3 begins at middle c, so its a is 440 Hz.
double frequencyOf(int octave, int semitone) {
    const int fromA = (octave - 3) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA / 12.0);
}

}  // namespace

std::vector<Tone> parseMusic(std::string_view s, MusicState& state) {
    std::vector<Tone> tones;
    state.octave = std::clamp(state.octave, kOctaveLow, kOctaveHigh);
    state.length = std::clamp(state.length, kLengthLow, kLengthHigh);
    std::size_t pos = 0;
    while (pos < s.size()) {
        const char c = lower(s[pos++]);
        int n = 0;
        if (c >= 'a' && c <= 'g') {
            int semitone = semitoneOf(c);
            if (pos < s.size() && (s[pos] == '#' || s[pos] == '+')) {
                ++semitone;
                ++pos;
            } else if (pos < s.size() && s[pos] == '-') {
                --semitone;
                ++pos;
            }
            const double seconds = readDuration(s, pos, state.length);
            tones.push_back({frequencyOf(state.octave, semitone), seconds * 7 / 8});
            tones.push_back({0, seconds / 8});
        } else if (c == 'p') {
            tones.push_back({0, readDuration(s, pos, state.length)});
        } else if (c == 'l') {
            if (readNumber(s, pos, n)) state.length = std::clamp(n, kLengthLow, kLengthHigh);
        } else if (c == 'o') {
            if (readNumber(s, pos, n)) state.octave = std::clamp(n, kOctaveLow, kOctaveHigh);
        } else if (c == '<') {
            state.octave = std::clamp(state.octave - 1, kOctaveLow, kOctaveHigh);
        } else if (c == '>') {
            state.octave = std::clamp(state.octave + 1, kOctaveLow, kOctaveHigh);
        }
    }
    return tones;
}

void playMusic(std::string_view music) {
    pollHotKeys();
    const std::vector<Tone> tones = parseMusic(music, console().music);
    {
        // Hot keys pressed while it plays act when it has finished.
        const DeferredHotKeys deferred;
        playTones(SoundKind::Music, music, tones);
    }
    pollHotKeys();
}

void beep() {
    pollHotKeys();
    soundBeep();
    // A wait like any other: a hot key pressed during it acts before the next step.
    pollHotKeys();
}

void soundBeep() { playTones(SoundKind::Beep, "", {{800.0, 0.25}}); }
