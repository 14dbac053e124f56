// Text from outside (a script, a command line, a file name) as a one-line
// message may show it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// At most shown characters of text between quote characters, and after them
// the length when it was cut. Escaped as \xNN, byte by byte: anything that is
// not UTF-8, control characters, characters that show nothing or change how
// the rest shows (a byte order mark, zero-width and direction marks, unusual
// blanks), the quote character and the backslash.
std::string quoteForMessage(std::string_view text, std::size_t shown = 40, char quote = '"');

// How much of a file's name a message shows.
constexpr std::size_t kPathShown = 200;
