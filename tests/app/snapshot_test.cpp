/*
 * Checks the written forms of a snapshot: numbers, the game state as JSON, the screen as PNG and
 * as text, and events as JSON lines. The state, picture and text tests run a small headless
 * program through endOf, which sets up what it needs from inside the run, and then look only at
 * the snapshot it left. JSON and PNG output is read back by outside libraries, so a mistake in a
 * writer cannot be hidden by a matching one in its reader. The number and event tests call the
 * writers directly.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless/snapshot.h"
#include "platform/cp437.h"
#include "support/headless_test.h"

namespace {
using Json = nlohmann::ordered_json;

// Runs the program under an empty script and returns the snapshot named end, which holds the state
// and screen the program left behind.
Snapshot endOf(const std::function<void()>& program) { return runHeadless("", {}, program).snap("end"); }

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// libpng reads in two steps: begin parses the header and gives the size, finish decodes the
// pixels. A failure is recorded without stopping here, but after a failed begin the picture stays
// 0 by 0, so the caller's size check ends the test.
Picture decodePng(const std::string& bytes) {
    // libpng needs this struct zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << image.message;
        return picture;
    }
    // Must be set between the two steps: the buffer size below is worked out from it, at three
    // bytes a pixel, and finish converts the file's own format to it.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which the 3 * i indexing in the PNG test
    // relies on.
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) ADD_FAILURE() << image.message;
    return picture;
}

// Deterministic bit patterns for the number tests.
std::uint64_t nextBits(std::uint64_t& state) {
    // Only this addition changes the caller's state; the mixing works on a copy. The start value
    // therefore fixes the whole sequence, and a failing number comes back on the next run.
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

TEST(SnapshotNumbers, FloatsAndDoublesReadBackToTheSameValue) {
    // Picked for their edges: both zeros, the smallest subnormal and normal floats, the largest
    // float, and 16777217, which a float cannot hold and which becomes 16777216.
    std::vector<float> floats = {0.0f, -0.0f, 0.1f, 1.0f / 3, 53, 623, -180, 1e-45f, 1.17549435e-38f,
                                 3.40282347e38f, 16777217.0f, 0.30000001f};
    // 2.0000000000000004 is the double next above 2 and would read back as 2 if only 16 digits
    // were written.
    std::vector<double> doubles = {0.0, -0.0, 0.1, 1.0 / 3, 3.1415926536, 9.80665, 5e-324, 1.7976931348623157e308,
                                   2.0000000000000004};
    std::uint64_t state = 1;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = nextBits(state);
        float f;
        double d;
        const auto b32 = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &b32, sizeof f);
        std::memcpy(&d, &bits, sizeof d);
        // Random bits also form infinities and NaNs. They are left out because jsonNumber writes
        // null for them, which has no value to read back.
        if (std::isfinite(f)) floats.push_back(f);
        if (std::isfinite(d)) doubles.push_back(d);
    }
    for (float f : floats) {
        const std::string text = jsonNumber(f);
        const double asDouble = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        EXPECT_EQ(static_cast<float>(asDouble), f) << text;  // as a reader taking doubles sees it
        // 0 and -0 compare equal, so a lost minus sign would show only here.
        EXPECT_EQ(std::signbit(asDouble), std::signbit(f)) << text;
        EXPECT_EQ(static_cast<float>(Json::parse(text).get<double>()), f) << text;
    }
    for (double d : doubles) {
        const std::string text = jsonNumber(d);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        EXPECT_EQ(Json::parse(text).get<double>(), d) << text;
    }
    // A float has to be written at its own precision: 0.1f widened to double would give
    // 0.10000000149011612.
    EXPECT_EQ(jsonNumber(0.1f), "0.1");
    EXPECT_EQ(jsonNumber(53.0f), "53");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(-std::numeric_limits<float>::infinity()), "null");
}

TEST(SnapshotJson, HoldsEveryFieldByNameInItsShape) {
    const Snapshot snap = endOf([] {
        setScreenMode(BattleScreen);
        locate(3, 7);
        // Names are held in code page 437, where byte 0x94 is ö, and must come out as UTF-8. The
        // second name needs its quotes and backslash escaped.
        game.playerName = {"J\x94rg", "Bo \"B\"\\"};
        game.keyBindings[Left][1] = " a";
        game.aimField = {0.1f, 2};
        game.wind = -1.0 / 3;
        game.trackX[Right][1] = -7;
        game.trackX[Right][100] = 99;
        game.fortressHit[Right] = true;
        game.trailAge[10] = 1e-45f;
        sleepFor(1.5);
    });
    const Json json = Json::parse(snapshotJson(snap));
    EXPECT_EQ(json["mode"], "BattleScreen");
    EXPECT_EQ(json["time"], 1.5);
    EXPECT_EQ(json["cursor"], Json::parse(R"({"row": 3, "col": 7})"));

    const Json& state = json["state"];
    std::vector<std::string> names;
    // ordered_json keeps the keys in the order written, so the comparison covers the order of the
    // fields as well as their names.
    visitFields(snap.state, [&](const char* name, const auto&) { names.push_back(name); });
    std::vector<std::string> written;
    for (const auto& item : state.items()) written.push_back(item.key());
    EXPECT_EQ(written, names);

    EXPECT_EQ(state["playerName"]["Left"], "Jörg");
    EXPECT_EQ(state["playerName"]["Right"], "Bo \"B\"\\");
    EXPECT_EQ(state["keyBindings"]["Left"].size(), 6u);
    EXPECT_EQ(state["keyBindings"]["Left"][0], " a");
    // A binding that was not set holds two zero characters, which must not cut the text short.
    EXPECT_EQ(state["keyBindings"]["Right"][0], std::string(2, '\0'));
    EXPECT_EQ(state["actionLabel"][1], "Wert + 1° bzw.  1 m/s    :");
    EXPECT_EQ(state["actionLabel"][5], "Bestätigunstaste         :");
    // The parser returns the double nearest to the written digits, which is not equal to 0.1f
    // until it is narrowed.
    EXPECT_EQ(static_cast<float>(state["aimField"]["Left"].get<double>()), 0.1f);
    EXPECT_EQ(state["wind"].get<double>(), -1.0 / 3);
    // trackX counts from 1, so slot 100 lands at index 99, while lineStyle below counts from 0.
    EXPECT_EQ(state["trackX"]["Right"].size(), 100u);
    EXPECT_EQ(state["trackX"]["Right"][0], -7);  // slot 1 first
    EXPECT_EQ(state["trackX"]["Right"][99], 99);
    EXPECT_EQ(state["fortressHit"]["Right"], true);
    EXPECT_EQ(state["lineStyle"].size(), 11u);
    EXPECT_EQ(state["lineStyle"][0], snap.state.lineStyle[0]);  // entry 0 first
    EXPECT_EQ(state["explosionColours"]["Right"][2], 12);
    EXPECT_EQ(static_cast<float>(state["trailAge"][10].get<double>()), 1e-45f);
    EXPECT_EQ(state["trackIndex"], 50);
}

TEST(SnapshotPng, EachModeAtItsOwnSizeInThePalette) {
    const struct {
        ScreenMode mode;
        int width, height;
    } cases[] = {{TextScreen, 640, 400}, {TitleScreen, 640, 480}, {BattleScreen, 640, 350}};
    for (const auto& c : cases) {
        const Snapshot snap = endOf([&] {
            setScreenMode(c.mode);
            // Every colour, written straight into the framebuffer.
            std::vector<std::uint8_t>& pixels = screen().pixels;
            // Each colour runs for seven pixels and the pattern repeats after 112. As 640 is no
            // multiple of 112, each row starts at another point of the pattern than the row above,
            // so shifted rows show up.
            for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i / 7 % 16);
        });
        const Picture picture = decodePng(screenPng(snap.screen));
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        // The loop below indexes the pixels up to this size, so a wrong size has to stop the test
        // first.
        ASSERT_EQ(static_cast<int>(snap.screen.pixels.size()), c.width * c.height);
        // Counted and checked once, so a broken picture gives one failure and not up to 307200.
        int mismatches = 0;
        for (int i = 0; i < c.width * c.height; ++i) {
            const Rgb want = kPalette[snap.screen.pixels[i]];
            mismatches += picture.rgb[3 * i] != want.r || picture.rgb[3 * i + 1] != want.g ||
                          picture.rgb[3 * i + 2] != want.b;
        }
        EXPECT_EQ(mismatches, 0);
        // Column 0 of row 1 is index 640; 640 / 7 is 91 and 91 % 16 is 11.
        EXPECT_EQ(snap.pixel(0, 1), 640 / 7 % 16);
        // The first 112 pixels hold one full pattern, with colour 5 at 35 to 41.
        EXPECT_EQ(countPixels(snap, 5, {0, 0, 111, 0}), 7);
        // The last column is 639, and a place outside the screen gives -1.
        EXPECT_EQ(snap.pixel(640, 0), -1);
    }
}

TEST(SnapshotText, OneLineOfEightyCharactersPerRow) {
    const Snapshot snap = endOf([] {
        setScreenMode(TitleScreen);
        setColor(14);
        // The block fills the last column of row 2, so the ä that follows lands in column 1 of row
        // 3.
        locate(2, 80);
        printText("\xDB\x84");  // wraps after column 80
        locate(30, 1);
        printText(std::string(1, '\x01'));
    });
    const std::string text = screenText(snap.screen);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size());  // every line ends with '\n'
    ASSERT_EQ(lines.size(), 30u);
    for (const std::string& line : lines) {
        std::string bytes;
        // Back in code page 437 each character is one byte, so the size is the width. In UTF-8 the
        // block alone takes three bytes.
        ASSERT_TRUE(utf8ToCp437(line, bytes));
        EXPECT_EQ(bytes.size(), 80u);
    }
    EXPECT_EQ(lines[1], std::string(79, ' ') + "█");
    EXPECT_EQ(lines[2], "ä" + std::string(79, ' '));
    EXPECT_EQ(lines[29], "☺" + std::string(79, ' '));
    EXPECT_EQ(rowText(snap, 2), std::string(79, ' ') + "█");
    EXPECT_EQ(findText(snap, "ä").row, 3);
    EXPECT_EQ(cellFg(snap, 2, 80), 14);
    // Rows count from 1, so row 0 is off the screen.
    EXPECT_EQ(cellFg(snap, 0, 1), -1);
}

TEST(SnapshotEvents, OneJsonObjectPerLine) {
    // The kind of event picks the key for its detail: mode, text for music, command for shell. The
    // beep has no detail and gets no such key.
    EXPECT_EQ(eventJson({0.5, "mode", "BattleScreen"}), R"({"t": 0.5, "event": "mode", "mode": "BattleScreen"})");
    EXPECT_EQ(eventJson({1, "beep", ""}), R"({"t": 1, "event": "beep"})");
    EXPECT_EQ(eventJson({2.25, "music", "o3 l8 c"}), R"({"t": 2.25, "event": "music", "text": "o3 l8 c"})");
    EXPECT_EQ(eventJson({3, "shell", "exit"}), R"({"t": 3, "event": "shell", "command": "exit"})");
    EXPECT_EQ(endEventJson(4, "max-time"), R"({"t": 4, "event": "end", "reason": "max-time"})");
}
