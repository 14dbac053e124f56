#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "field/terrain.h"
#include "state/game_state.h"
#include "platform/cp437.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/screen.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/window_backend.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/scale.h"
#include "shot/flight.h"

namespace {

// --- The picture's place and scaling -------------------------------------------

TEST(SdlLayout, PictureIsFourByThreeCentredWithWholeFactorsFirst) {
    struct Case {
        int outW, outH, srcH;
        PictureLayout want;
    };
    const Case cases[] = {
        // Wide desktop: bars left and right; 350 rows grow by 3, the rest filtered.
        {1920, 1080, 350, {240, 0, 1440, 1080, 1280, 1050, false}},
        {1920, 1080, 480, {240, 0, 1440, 1080, 1280, 960, false}},
        // Exactly twice the title: nothing left to filter.
        {1280, 960, 480, {0, 0, 1280, 960, 1280, 960, true}},
        {1280, 960, 400, {0, 0, 1280, 960, 1280, 800, false}},
        // Tall window: bars above and below.
        {1280, 1200, 480, {0, 120, 1280, 960, 1280, 960, true}},
        // High-DPI drawable of a 1440x900-point window.
        {2880, 1800, 350, {240, 0, 2400, 1800, 1920, 1750, false}},
        // Smaller than the framebuffer: no whole factor, only filtering.
        {400, 300, 480, {0, 0, 400, 300, 640, 480, false}},
        // Nonsense sizes still give a picture.
        {0, 0, 480, {0, 0, 1, 1, 640, 480, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH) + " from " + std::to_string(c.srcH));
        const PictureLayout p = pictureLayout(c.outW, c.outH, 640, c.srcH);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
        EXPECT_EQ(p.stageWidth, c.want.stageWidth);
        EXPECT_EQ(p.stageHeight, c.want.stageHeight);
        EXPECT_EQ(p.exact, c.want.exact);
    }
}

TEST(SdlLayout, FirstWindowIsTheLargestFourByThreeSizeThatFits) {
    struct Case {
        int usableW, usableH, width, height;
    };
    const Case cases[] = {
        {1278, 999, 1276, 957},   // 1280x1024 less a frame: not 640x480
        {1920, 1040, 1384, 1038}, // the height limits
        {1366, 728, 968, 726},
        {1280, 960, 1280, 960},   // a whole multiple stays one
        {1000, 2000, 1000, 750},  // the width limits
        {1001, 2000, 1000, 750},  // exactly 4:3, a little less wide than the room
        {600, 400, 640, 480},     // never below 640x480
        {0, -5, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
        const WindowSize size = windowSize(c.usableW, c.usableH);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(SdlScale, WholeFactorsAreSharpAndOnlyTheFractionIsFiltered) {
    // 350 rows to 960: each source row doubled, then 700 to 960 filtered, so
    // every source row keeps a picture row of its own unblended colour.
    const AxisMap rows = axisMap(960, 700, 350);
    std::vector<int> pureRows(350, 0);
    for (int y = 0; y < 960; ++y) {
        const auto at = static_cast<std::size_t>(y);
        EXPECT_LE(rows.second[at] - rows.first[at], 1);
        if (rows.weight[at] == 0) ++pureRows[static_cast<std::size_t>(rows.first[at])];
    }
    for (int r = 0; r < 350; ++r) EXPECT_GE(pureRows[static_cast<std::size_t>(r)], 1) << "source row " << r;
    // An exact whole factor filters nothing: plain nearest-neighbour.
    const AxisMap exact = axisMap(1280, 1280, 640);
    for (int x = 0; x < 1280; ++x) {
        EXPECT_EQ(exact.first[static_cast<std::size_t>(x)], x / 2);
        EXPECT_EQ(exact.weight[static_cast<std::size_t>(x)], 0);
    }
}

TEST(SdlScale, OnlyThePictureRowsOfChangedSourceRowsAreRedrawn) {
    const PictureLayout layout = pictureLayout(1280, 960, 640, 350);
    PictureScaler scaler;
    ASSERT_TRUE(scaler.setLayout(layout, 640, 350));
    EXPECT_FALSE(scaler.setLayout(layout, 640, 350));
    std::vector<std::uint8_t> pixels(640 * 350, 1);
    std::vector<std::uint32_t> picture(1280 * 960, 0xDEADBEEF);
    const Target target{picture.data(), 1280, 16, 8, 0, 0};
    const auto all = scaler.draw(pixels.data(), {}, true, target);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], std::make_pair(0, 960));
    EXPECT_EQ(picture[0], 0x0000AAu);  // colour 1

    // Source row 100 turns yellow: only the rows around 100 * 960 / 350 change.
    std::fill(pixels.begin() + 100 * 640, pixels.begin() + 101 * 640, std::uint8_t{14});
    std::vector<bool> changed(350, false);
    changed[100] = true;
    std::fill(picture.begin(), picture.end(), 0xDEADBEEF);
    const auto runs = scaler.draw(pixels.data(), changed, false, target);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_LE(runs[0].first, 274);
    EXPECT_GE(runs[0].second, 277);
    EXPECT_LE(runs[0].second - runs[0].first, 5);
    EXPECT_EQ(picture[static_cast<std::size_t>(runs[0].first - 1) * 1280], 0xDEADBEEFu);
    EXPECT_EQ(picture[static_cast<std::size_t>(275) * 1280 + 640], 0xFFFF55u);  // yellow, unblended
}

TEST(SdlScale, FilteredRowsMixEachChannelWithTheRowWeight) {
    // Light red and light cyan rows in turn: every filtered picture row is the
    // rounded mix of the two rows it lies between, channel by channel, in the
    // surface's own channel order.
    const PictureLayout layout = pictureLayout(1280, 960, 640, 350);
    const AxisMap rows = axisMap(layout.height, layout.stageHeight, 350);
    std::vector<std::uint8_t> pixels(640 * 350);
    for (int y = 0; y < 350; ++y)
        std::fill(pixels.begin() + y * 640, pixels.begin() + (y + 1) * 640, std::uint8_t(y % 2 ? 11 : 12));
    const auto channel = [](int row, int shift) { return (row % 2 ? 0x55FFFFu : 0xFF5555u) >> shift & 255; };
    struct Order {
        int red, green, blue;
    };
    for (const Order order : {Order{16, 8, 0}, Order{0, 8, 16}}) {
        PictureScaler scaler;
        scaler.setLayout(layout, 640, 350);
        std::vector<std::uint32_t> picture(1280 * 960);
        scaler.draw(pixels.data(), {}, true, Target{picture.data(), 1280, order.red, order.green, order.blue, 0});
        int mixed = 0;
        for (int y = 0; y < 960; ++y) {
            const auto at = static_cast<std::size_t>(y);
            const std::uint32_t w = static_cast<std::uint32_t>(rows.weight[at]);
            mixed += w != 0;
            std::uint32_t expected = 0;
            for (const auto& [from, to] : {std::pair{16, order.red}, std::pair{8, order.green}, std::pair{0, order.blue}})
                expected |= ((channel(rows.first[at], from) * (256 - w) + channel(rows.second[at], from) * w + 128) >> 8)
                            << to;
            ASSERT_EQ(picture[at * 1280 + 17], expected) << "picture row " << y;
        }
        EXPECT_GT(mixed, 100);
    }
}

// The picture worked out pixel by pixel the plain way: each picture pixel
// mixes the four framebuffer pixels around it, across then down, each channel
// rounded as the renderer rounds it.
std::uint32_t plainMix(std::uint32_t a, std::uint32_t b, int w) {
    std::uint32_t c = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t x = a >> shift & 255, y = b >> shift & 255;
        c |= ((x * static_cast<std::uint32_t>(256 - w) + y * static_cast<std::uint32_t>(w) + 128) >> 8) << shift;
    }
    return c;
}

std::vector<std::uint32_t> plainPicture(const std::vector<std::uint8_t>& pixels, int srcH, const PictureLayout& layout,
                                        int red, int green, int blue, std::uint32_t opaque) {
    const AxisMap cols = axisMap(layout.width, layout.stageWidth, 640);
    const AxisMap rows = axisMap(layout.height, layout.stageHeight, srcH);
    const auto rgb = [&](int row, int col) {
        const Rgb& c = kPalette[pixels[static_cast<std::size_t>(row * 640 + col)] & 15];
        return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    };
    const auto width = static_cast<std::size_t>(layout.width);
    std::vector<std::uint32_t> across(static_cast<std::size_t>(srcH) * width);
    for (int row = 0; row < srcH; ++row) {
        for (std::size_t x = 0; x < width; ++x) {
            across[static_cast<std::size_t>(row) * width + x] =
                plainMix(rgb(row, cols.first[x]), rgb(row, cols.second[x]), cols.weight[x]);
        }
    }
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(layout.height) * width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(layout.height); ++y) {
        const std::uint32_t* up = &across[static_cast<std::size_t>(rows.first[y]) * width];
        const std::uint32_t* down = &across[static_cast<std::size_t>(rows.second[y]) * width];
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t c = plainMix(up[x], down[x], rows.weight[y]);
            picture[y * width + x] = opaque | (c >> 16 & 255) << red | (c >> 8 & 255) << green | (c & 255) << blue;
        }
    }
    return picture;
}

// "" when equal, else where the first picture pixel differs.
std::string firstDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int width) {
    if (got.size() != want.size()) return "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            return "at (" + std::to_string(i % static_cast<std::size_t>(width)) + ", " +
                   std::to_string(i / static_cast<std::size_t>(width)) + "): " + std::to_string(got[i]) + " instead of " +
                   std::to_string(want[i]);
        }
    }
    return "";
}

TEST(SdlScale, PictureEqualsThePlainPixelByPixelMix) {
    // Random framebuffers (high bits set too: only the low four count) at the
    // usual sizes, an odd one and a shrunk one; the small ones in three
    // channel orders. Then a few changed rows redrawn over the picture.
    struct Size {
        int w, h, srcH;
        bool everyOrder;
    };
    struct Order {
        int red, green, blue;
        std::uint32_t opaque;
    };
    const Order orders[] = {{16, 8, 0, 0xFF000000u}, {0, 8, 16, 0}, {24, 16, 8, 0xFFu}};
    unsigned seed = 12345;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (const Size size : {Size{1920, 1080, 350, false}, Size{1366, 768, 480, false}, Size{801, 601, 350, true},
                            Size{400, 300, 480, true}}) {
        for (const Order& order : orders) {
            if (&order != orders && !size.everyOrder) break;
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " from " + std::to_string(size.srcH) +
                         ", red at " + std::to_string(order.red));
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(640 * size.srcH));
            for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(next());
            const PictureLayout layout = pictureLayout(size.w, size.h, 640, size.srcH);
            PictureScaler scaler;
            scaler.setLayout(layout, 640, size.srcH);
            std::vector<std::uint32_t> picture(static_cast<std::size_t>(layout.width * layout.height));
            const Target target{picture.data(), layout.width, order.red, order.green, order.blue, order.opaque};
            scaler.draw(pixels.data(), {}, true, target);
            ASSERT_EQ(firstDifference(picture, plainPicture(pixels, size.srcH, layout, order.red, order.green, order.blue,
                                                            order.opaque),
                                      layout.width),
                      "");
            if (&order != orders) continue;

            std::vector<bool> changed(static_cast<std::size_t>(size.srcH), false);
            for (const int row : {0, 1, 2, 77, 78, size.srcH - 1}) {
                changed[static_cast<std::size_t>(row)] = true;
                for (int x = 0; x < 640; ++x) pixels[static_cast<std::size_t>(row * 640 + x)] = static_cast<std::uint8_t>(next());
            }
            scaler.draw(pixels.data(), changed, false, target);
            ASSERT_EQ(firstDifference(picture, plainPicture(pixels, size.srcH, layout, order.red, order.green, order.blue,
                                                            order.opaque),
                                      layout.width),
                      "");
        }
    }
}

// --- The audio clock -----------------------------------------------------------

TEST(SdlAudioClock, ASoundStartsWhereTheConsoleSaysAndOneThatFollowsOnJoinsToTheSample) {
    // The dummy driver never opens, so the clock stays the silent one on the
    // performance counter, whatever sound this machine has.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    // The clock's position in samples; bounds each call by readings taken
    // around it, so a busy machine only widens the window, never fails it.
    const auto position = [&audio] { return -audio.secondsUntil(0) * 48000; };
    const std::vector<Tone> rest{{0.0, 0.03125}};
    const std::uint64_t samples = 1500;  // a rest at 48000 Hz
    // Asked for 10 ms ahead on the console's clock: 480 samples ahead.
    const double now = 5.0;
    const double before = position();
    const std::uint64_t end = audio.schedule(rest, now + 0.010, now);
    const double after = position();
    EXPECT_GE(static_cast<double>(end - samples), before + 480);
    EXPECT_LE(static_cast<double>(end - samples), std::ceil(after + 480));
    // The console follows on from that end, however late it asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(audio.schedule(rest, now + 0.010 + 0.03125, now + 0.050), end + samples);
    // A start of its own is never in the past: its 0.1 s begin no earlier
    // than the clock stood when it was asked.
    const double asked = position();
    const std::uint64_t fresh = audio.schedule({{440.0, 0.1}}, now, now + 1);
    EXPECT_GE(static_cast<double>(fresh), asked + 4800);
    EXPECT_FALSE(audio.audible());
    unsetenv("SDL_AUDIODRIVER");
}

// --- Keys ------------------------------------------------------------------------

SDL_Keysym keysym(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.scancode = code;
    k.sym = SDL_GetKeyFromScancode(code);
    k.mod = mod;
    return k;
}

TEST(SdlKeys, KeyPressesGiveTheConsoleKeyTexts) {
    struct Case {
        SDL_Scancode code;
        Uint16 mod;
        std::string key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_NONE, "\r"},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, "\r"},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, "\t"},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1b"},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b"},
        {SDL_SCANCODE_UP, KMOD_NONE, extendedKey(scan::Up)},
        {SDL_SCANCODE_DOWN, KMOD_NONE, extendedKey(scan::Down)},
        {SDL_SCANCODE_LEFT, KMOD_NONE, extendedKey(scan::Left)},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, extendedKey(scan::Right)},
        {SDL_SCANCODE_HOME, KMOD_NONE, extendedKey(scan::Home)},
        {SDL_SCANCODE_END, KMOD_NONE, extendedKey(scan::End)},
        {SDL_SCANCODE_PAGEUP, KMOD_NONE, extendedKey(scan::PgUp)},
        {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, extendedKey(scan::PgDn)},
        {SDL_SCANCODE_INSERT, KMOD_NONE, extendedKey(scan::Ins)},
        {SDL_SCANCODE_DELETE, KMOD_NONE, extendedKey(scan::Del)},
        {SDL_SCANCODE_F1, KMOD_NONE, extendedKey(scan::F1)},
        {SDL_SCANCODE_F10, KMOD_NONE, extendedKey(scan::F10)},
        {SDL_SCANCODE_F11, KMOD_NONE, extendedKey(scan::F11)},
        {SDL_SCANCODE_F12, KMOD_LCTRL, extendedKey(scan::F12)},
        // The keypad's digits whatever Num Lock says.
        {SDL_SCANCODE_KP_5, KMOD_NONE, "5"},
        {SDL_SCANCODE_KP_5, KMOD_NUM, "5"},
        {SDL_SCANCODE_KP_0, KMOD_NONE, "0"},
        {SDL_SCANCODE_KP_9, KMOD_NUM, "9"},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, extendedKey(scan::Del)},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, ""},  // "." comes as text
        // Keys that come as text, and modifiers alone: nothing here.
        {SDL_SCANCODE_A, KMOD_NONE, ""},
        {SDL_SCANCODE_SPACE, KMOD_NONE, ""},
        {SDL_SCANCODE_1, KMOD_NONE, ""},
        {SDL_SCANCODE_KP_PLUS, KMOD_NUM, ""},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL, ""},
        {SDL_SCANCODE_LALT, KMOD_LALT, ""},
        {SDL_SCANCODE_RALT, KMOD_MODE, ""},
        {SDL_SCANCODE_LGUI, KMOD_LGUI, ""},
        {SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, ""},
        {SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        EXPECT_EQ(keyForKeyDown(keysym(c.code, c.mod)), c.key);
    }
}

TEST(SdlKeys, OnlyTheKeypadDigitsRepeatTheirText) {
    EXPECT_TRUE(textRepeatsKeyDown(keysym(SDL_SCANCODE_KP_1, KMOD_NUM)));
    EXPECT_TRUE(textRepeatsKeyDown(keysym(SDL_SCANCODE_KP_0)));
    EXPECT_FALSE(textRepeatsKeyDown(keysym(SDL_SCANCODE_1)));
    EXPECT_FALSE(textRepeatsKeyDown(keysym(SDL_SCANCODE_KP_PLUS, KMOD_NUM)));
}

TEST(SdlKeys, AltEnterOnlyTogglesTheScreen) {
    EXPECT_TRUE(isFullScreenToggle(keysym(SDL_SCANCODE_RETURN, KMOD_LALT)));
    EXPECT_TRUE(isFullScreenToggle(keysym(SDL_SCANCODE_RETURN, KMOD_RALT)));
    EXPECT_TRUE(isFullScreenToggle(keysym(SDL_SCANCODE_KP_ENTER, KMOD_LALT | KMOD_NUM)));
    EXPECT_FALSE(isFullScreenToggle(keysym(SDL_SCANCODE_RETURN)));
    EXPECT_FALSE(isFullScreenToggle(keysym(SDL_SCANCODE_RETURN, KMOD_LCTRL)));
    EXPECT_FALSE(isFullScreenToggle(keysym(SDL_SCANCODE_A, KMOD_LALT)));
}

TEST(SdlKeys, TextBecomesCodePage437Keys) {
    struct Case {
        const char* utf8;
        std::string keys;
    };
    const Case cases[] = {
        {"a", "a"},
        {"A", "A"},
        {" ", " "},
        {"\xC3\xA4", "\x84"},                // ä
        {"\xC3\x84", "\x8E"},                // Ä
        {"\xC2\xB0", "\xF8"},                // °
        {"\xC3\x9F", "\xE1"},                // ß
        {"\xE2\x82\xAC", "E"},               // € is not in code page 437: its stand-in
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "L\xA2" "dz"},  // Łódź
        {"x\xE2\x9C\x93" "y", "xy"},         // ✓ has no stand-in: only it is dropped
        {"\xC3", ""},                        // a broken sequence gives nothing
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\x84\x94\x81"},  // several characters at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(typedTextToCp437(c.utf8), c.keys);
    }
}

// --- On a display ----------------------------------------------------------------

// A backend on the display with the given audio driver; skips without a display.
class SdlOnDisplay : public ::testing::Test {
protected:
    // Skipping here, not in open, keeps the test's body from running at all.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run through with_xvfb.sh)";
    }
    void open(const char* audioDriver) {
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
        backend_ = std::make_unique<SdlBackend>();
        installBackend(backend_.get());
    }
    void TearDown() override {
        installBackend(nullptr);
        backend_.reset();
    }
    std::unique_ptr<SdlBackend> backend_;
};

// A source fed from another thread, as a network player's is.
struct FromAnotherThread : InputSource {
    std::atomic<bool> arrived{false};
    bool typed = false;
    double nextKeyDue(double) override { return std::numeric_limits<double>::infinity(); }
    void pump(double) override {
        if (arrived && !typed) {
            typed = true;
            deliverKey("r");
        }
    }
};

TEST_F(SdlOnDisplay, WakeConsoleFromAnotherThreadEndsAWaitForAKey) {
    open("dummy");
    FromAnotherThread remote;
    addInputSource(&remote);
    std::thread sender([&remote] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        remote.arrived = true;
        wakeConsole();
    });
    std::string key;
    while (key.empty()) key = inkey();  // the waits have no end but a key or the wake
    sender.join();
    EXPECT_EQ(key, "r");
    removeInputSource(&remote);
}

// Runs of equal sound in a mono 16-bit stream: tone (nonzero) or silence.
struct SoundRun {
    bool tone;
    long samples;
    int halfWaves;  // sign changes within a tone
};

std::vector<SoundRun> runsOf(const std::vector<std::int16_t>& samples) {
    std::vector<SoundRun> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool tone = samples[i] != 0;
        if (runs.empty() || runs.back().tone != tone) runs.push_back({tone, 0, 0});
        SoundRun& r = runs.back();
        if (tone && r.samples > 0 && (samples[i] > 0) != (samples[i - 1] > 0)) ++r.halfWaves;
        ++r.samples;
    }
    return runs;
}

TEST_F(SdlOnDisplay, MusicGoesIntoTheAudioStreamToTheSample) {
    // A name of its own, so that parallel runs never share the file.
    std::string file = ::testing::TempDir() + "tolmark-music-XXXXXX";
    const int fd = mkstemp(file.data());
    ASSERT_GE(fd, 0) << "cannot make " << file;
    close(fd);
    const struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() { std::remove(path.c_str()); }
    } removeFile{file};
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    open("disk");
    constexpr int kRate = 48000;
    const char* music = "t120 l8 c e g p8 >c4 p16 <a";
    MusicState state;
    const std::vector<Tone> tones = parseMusic(music, state);
    playMusic(music);
    if (!backend_->testView().audible()) GTEST_SKIP() << "SDL has no disk audio driver here";
    playMusic("p4");  // the tail reaches the file
    installBackend(nullptr);
    backend_.reset();

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

    // Expected: each sounding tone as a run, the rests between as silence.
    std::vector<SoundRun> want;
    double t = 0;
    long done = 0;
    for (const Tone& tone : tones) {
        t += tone.seconds;
        const long end = std::lround(t * kRate);
        const bool sounding = tone.frequency > 0;
        if (want.empty() || want.back().tone != sounding) want.push_back({sounding, 0, 0});
        want.back().samples += end - done;
        want.back().halfWaves = sounding ? static_cast<int>(2 * tone.frequency * static_cast<double>(end - done) / kRate) : 0;
        done = end;
    }
    std::vector<SoundRun> got = runsOf(samples);
    // Leading silence is the time before the music began.
    if (!got.empty() && !got.front().tone) got.erase(got.begin());
    ASSERT_GE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        ASSERT_EQ(got[i].tone, want[i].tone);
        if (i == 0) {
            // The first tone may lose up to one audio block at its start.
            EXPECT_LE(got[i].samples, want[i].samples);
            EXPECT_GE(got[i].samples, want[i].samples - 480);
        } else if (i + 1 < want.size() || want[i].tone) {
            EXPECT_NEAR(static_cast<double>(got[i].samples), static_cast<double>(want[i].samples), 1);
        }
        if (want[i].tone && i > 0) {
            EXPECT_NEAR(got[i].halfWaves, want[i].halfWaves, 2);
        }
    }
}

TEST_F(SdlOnDisplay, WithoutSoundTonesTakeTheirTimeSilently) {
    open("dummy");
    const double before = backend_->now();
    playMusic("l8 c");  // 523.25 Hz for 0.21875 s, a rest of 0.03125 s
    EXPECT_GE(backend_->now() - before, 0.25);
    EXPECT_FALSE(backend_->testView().audible());
}

TEST_F(SdlOnDisplay, AnUnchangedFrameIsNotDrawnAgain) {
    open("dummy");
    setScreenMode(TitleScreen);
    presentNow();
    const std::uint64_t shown = backend_->testView().framesShown();
    // Window events may ask for a redraw or two while the window settles;
    // an unchanged framebuffer is otherwise not shown again.
    for (int i = 0; i < 200; ++i) presentNow();
    EXPECT_LE(backend_->testView().framesShown() - shown, 3u);
    fillBox(10, 10, 20, 20, 14);
    presentNow();
    EXPECT_GE(backend_->testView().framesShown(), shown + 1);
}

// The window, noting for each flight step (from the end of one rest to the
// start of the next) how long it drew, the frames it put on the display and
// whether its picture changed.
class StepRecordingBackend : public SdlBackend {
public:
    struct Step {
        double drawingSeconds;
        std::uint64_t frames;
        bool changed;
    };
    std::vector<Step> steps;

    void sound(const Sound& sound) override {
        if (restEnded_ >= 0) {
            steps.push_back({now() - restEnded_, testView().framesShown() - framesAtRestEnd_, screen().pixels != lastRestPixels_});
        }
        lastRestPixels_ = screen().pixels;
        SdlBackend::sound(sound);
    }
    void takeInput(const Wait& wait) override {
        SdlBackend::takeInput(wait);
        // The last wait of a rest ends it.
        if (wait.kind == Waiting::Music) {
            restEnded_ = now();
            framesAtRestEnd_ = testView().framesShown();
        }
    }

private:
    double restEnded_ = -1;
    std::uint64_t framesAtRestEnd_ = 0;
    std::vector<std::uint8_t> lastRestPixels_;
};

TEST_F(SdlOnDisplay, AFlightStepShowsItsWholeFrameOnceWhenItsRestBegins) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto recording = std::make_unique<StepRecordingBackend>();
    StepRecordingBackend& window = *recording;
    backend_ = std::move(recording);
    installBackend(backend_.get());
    game = GameState{};
    game.scoreMaximum = 32767;
    setScreenMode(BattleScreen);
    setUpBattlefield(1);
    presentNow();
    // A short shot of both shells, some 70 steps, and their explosions.
    fireShots(40, groundHeight(50) - 43, 1.2, 40, 613, groundHeight(643) - 43, 1.9, 40, 1.5);
    ASSERT_GE(window.steps.size(), 50u);
    int changedSteps = 0;
    for (std::size_t i = 0; i < window.steps.size(); ++i) {
        const StepRecordingBackend::Step& step = window.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ", drawn in " + std::to_string(step.drawingSeconds * 1000) + " ms");
        // The frame handed over as the rest begins is the whole step's; any
        // frame before it is half-drawn, and only drawing that takes longer
        // than a frame's time shows its progress.
        if (step.changed) {
            ++changedSteps;
            EXPECT_GE(step.frames, 1u);
        }
        if (step.drawingSeconds < 0.016) {
            EXPECT_LE(step.frames, 1u);
        }
    }
    EXPECT_GE(changedSteps, 50);
}

TEST_F(SdlOnDisplay, LongDrawingStillShowsItsProgress) {
    open("dummy");
    setScreenMode(BattleScreen);
    playMusic("p64");
    // Drawing without a wait (a burning fortress) shows frames as it goes,
    // one at least every 16 ms; two seconds leave room for a loaded machine.
    const std::uint64_t before = backend_->testView().framesShown();
    const double start = backend_->now();
    for (int colour = 0; backend_->testView().framesShown() - before < 3 && backend_->now() - start < 2; ++colour) {
        fillBox(10, 10, 20, 20, colour % 16);
    }
    EXPECT_GE(backend_->testView().framesShown() - before, 3u);
}

TEST_F(SdlOnDisplay, AModeChangeRedrawsTheWindowOnce) {
    open("dummy");
    setScreenMode(TitleScreen);
    presentNow();
    playMusic("p8");  // the window settles
    for (const ScreenMode mode : {BattleScreen, TextScreen, TitleScreen}) {
        const std::uint64_t before = backend_->testView().framesShown();
        setScreenMode(mode);
        presentNow();
        EXPECT_EQ(backend_->testView().framesShown() - before, 1u) << "mode " << mode;
    }
}

}  // namespace
