/*
 * Turns a captured screen and game state into the bytes of a PNG, a text and a JSON document, and
 * backend events into single lines of JSON. The functions return strings and leave the writing to
 * the driver. Snapshots are built as a JSON tree whose values are converted by their C++ type at
 * compile time, while event lines are put together by hand; both take their numbers from
 * jsonNumber. Game text is held in code page 437 and becomes UTF-8 on the way out.
 */
#include "app/headless/snapshot.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/cp437.h"

std::string screenPng(const Screen& screen) {
    // A PNG cannot be 0 pixels wide or high, so an empty screen becomes one pixel of colour 0.
    const int width = std::max(screen.width, 1);
    const int height = std::max(screen.height, 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
    // Pixels the screen does not hold stay 0. The mask keeps each index inside the 16 colours: 17
    // becomes 1.
    for (std::size_t i = 0; i < pixels.size() && i < screen.pixels.size(); ++i) pixels[i] = screen.pixels[i] & 15;

    std::array<std::uint8_t, 16 * 3> colormap{};
    for (int i = 0; i < 16; ++i) {
        colormap[3 * i] = kPalette[i].r;
        colormap[3 * i + 1] = kPalette[i].g;
        colormap[3 * i + 2] = kPalette[i].b;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // With this format a pixel is one byte, an index into colormap, so the row stride passed below
    // is simply width.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;

    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed; the second call writes the image and
    // sets size to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width, colormap.data()))
        throw std::runtime_error(std::string("PNG: ") + image.message);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), width, colormap.data()))
        throw std::runtime_error(std::string("PNG: ") + image.message);
    bytes.resize(size);
    return bytes;
}

std::string screenText(const Screen& screen) {
    std::string out;
    for (int row = 0; row < screen.rows; ++row) {
        std::string line(static_cast<std::size_t>(screen.cols), ' ');
        for (int col = 0; col < screen.cols; ++col) {
            const std::size_t i = static_cast<std::size_t>(row) * screen.cols + col;
            // A cell that is 0 or absent stays a blank, so each row keeps its full width and no
            // NUL reaches the text.
            if (i < screen.cells.size() && screen.cells[i] != 0) line[col] = static_cast<char>(screen.cells[i]);
        }
        // Converted only when the row is complete: one character can take several bytes in UTF-8,
        // and col would no longer be its place in the string.
        out += cp437ToUtf8(line);
        out += '\n';
    }
    return out;
}

// JSON has no infinity or NaN, hence null. to_chars gives the shortest text that reads back to the
// same double, with a point whatever the locale: 0.5 gives "0.5".
std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string jsonNumber(float value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // The shortest text of the float; a reader that takes every number as a
    // double and then rounds it to a float must get the float back too.
    double asDouble = 0;
    std::from_chars(buffer, result.ptr, asDouble);
    if (static_cast<float>(asDouble) == value) return std::string(buffer, result.ptr);
    // Widening a float to double is exact, so the longer text of that double leads back to the
    // same float.
    return jsonNumber(static_cast<double>(value));
}

namespace {
void appendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        // Unsigned, because the bytes of UTF-8 beyond ASCII may be negative as char and would be
        // escaped as control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// Matches arrays that IsStdArray matches too, so fieldJson must ask this first. It asks only about
// the field itself: a two-entry array nested deeper becomes a plain list.
template <class T>
struct IsPerSide : std::false_type {};
template <class T>
struct IsPerSide<std::array<T, 2>> : std::true_type {};

template <class T>
struct IsFixedText : std::false_type {};
template <int N>
struct IsFixedText<FixedText<N>> : std::true_type {};

template <class T>
struct IsTable : std::false_type {};
template <class T, int First, int Last>
struct IsTable<Table<T, First, Last>> : std::true_type {};

using Json = nlohmann::ordered_json;

// The library would write a float as the double it widens to
// (0.10000000149011612) and a whole number as 53.0: a float goes in as the
// double of its shortest text, a whole value as an integer. Either way the
// number reads back to the same float or double.
template <class T>
Json numberJson(T value) {
    if (!std::isfinite(value)) return nullptr;
    const std::string text = jsonNumber(value);
    double asDouble = 0;
    std::from_chars(text.data(), text.data() + text.size(), asDouble);
    constexpr double kExactWhole = 9007199254740992.0;  // 2^53: every whole double below it is exact
    const bool negativeZero = asDouble == 0 && std::signbit(asDouble);
    // 53.0f is written as 53, and 0.1f goes on as the double 0.1. Minus zero stays a double since
    // an integer would lose its sign; the bound also keeps the cast within 64 bits.
    if (asDouble == std::trunc(asDouble) && std::abs(asDouble) < kExactWhole && !negativeZero)
        return static_cast<std::int64_t>(asDouble);
    return asDouble;
}

template <class T>
Json valueJson(const T& value) {
    // bool must come before the integral types, which include it; otherwise true would be written
    // as 1.
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return numberJson(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return cp437ToUtf8(value);
    } else if constexpr (IsFixedText<T>::value) {
        return cp437ToUtf8(value.str());
    } else if constexpr (IsStdArray<T>::value || IsTable<T>::value) {
        Json entries = Json::array();
        if constexpr (IsTable<T>::value) {
            // The list holds the entries alone: its first element belongs to index First, which is
            // not written.
            for (const auto& entry : value.entries) entries.push_back(valueJson(entry));
        } else {
            for (const auto& entry : value) entries.push_back(valueJson(entry));
        }
        return entries;
    } else {
        // The condition depends on T, so it fails only when a field of an unhandled type really
        // gets here, and then stops the build.
        static_assert(!sizeof(T), "a GameState field of a type that snapshots cannot write yet");
    }
}

// A GameState field: the two-entry arrays there are the per-side fields.
template <class T>
Json fieldJson(const T& value) {
    if constexpr (IsPerSide<T>::value) return Json{{"Left", valueJson(value[Left])}, {"Right", valueJson(value[Right])}};
    else return valueJson(value);
}
}  // namespace

// Converts before it escapes, since appendJsonString expects UTF-8.
std::string jsonText(std::string_view cp437) {
    std::string out;
    appendJsonString(out, cp437ToUtf8(cp437));
    return out;
}

std::string snapshotJson(const Snapshot& snap) {
    Json state = Json::object();
    // ordered_json keeps the order of insertion, so the fields appear in the order in which
    // visitFields passes them.
    visitFields(snap.state, [&](const char* name, const auto& value) { state[name] = fieldJson(value); });
    Json json;
    json["mode"] = screenModeName(snap.screen.mode);
    json["time"] = numberJson(snap.time);
    json["cursor"] = Json{{"row", snap.screen.cursorRow}, {"col", snap.screen.cursorCol}};
    json["state"] = std::move(state);
    return json.dump(2) + "\n";
}

// The line comes without a line end, which the driver adds. The detail gets a key that depends on
// the event; an event with another name has just its time and name, as in {"t": 1.5, "event":
// "beep"}.
std::string eventJson(const HeadlessBackend::Event& event) {
    std::string out = "{\"t\": " + jsonNumber(event.t) + ", \"event\": ";
    appendJsonString(out, event.event);
    if (event.event == "mode") out += ", \"mode\": " + jsonText(event.detail);
    if (event.event == "music") out += ", \"text\": " + jsonText(event.detail);
    if (event.event == "shell") out += ", \"command\": " + jsonText(event.detail);
    out += '}';
    return out;
}

// The driver writes this after the run's other events: a script that ran out at 12.5 seconds gives
// {"t": 12.5, "event": "end", "reason": "script"}.
std::string endEventJson(double t, std::string_view reason) {
    std::string out = "{\"t\": " + jsonNumber(t) + ", \"event\": \"end\", \"reason\": ";
    appendJsonString(out, reason);
    out += '}';
    return out;
}
