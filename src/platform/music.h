// Music strings turned into timed tones.
#pragma once

#include <string_view>
#include <vector>

#include "platform/backend.h"

// What a music string leaves for the next one: octave and note length.
struct MusicState {
    int octave = 4;
    int length = 4;  // 1/length of a whole note
};

// Notes a-g (either case, "#" or "+" sharp, "-" flat, a number for the note's
// own length, "." dotted), "<" and ">" octave down and up, "o"n octave n,
// "l"n the length of the following notes, "p"n a rest. Tempo 120 quarter
// notes per minute; a note sounds 7/8 of its length and is silent for the
// rest. Anything else is skipped.
std::vector<Tone> parseMusic(std::string_view music, MusicState& state);
