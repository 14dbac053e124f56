/*
 * Draws lines, boxes and circles on the headless screen and compares the pixels left there with
 * geometry worked out in the tests. In most tests a shape is drawn in a colour other than 0, then
 * takeDrawn collects its pixels as a set and clears the screen for the next shape. The fixture
 * starts on BattleScreen, 640 by 350 pixels, and the tests about circles, text and hot keys also
 * switch modes. The last test checks the order of events instead: a waiting hot key must be
 * handled before a display call changes anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each test gets a new fixture, so a test may change the screen mode without setting it back.
struct DrawingTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override {
        installBackend(&headless);
        setScreenMode(BattleScreen);
    }

    // Pixels are stored row by row, so x and y must lie on the screen: x equal to the width would
    // address the first pixel of the next row.
    static int at(int x, int y) {
        const Screen& s = screen();
        return s.pixels[static_cast<std::size_t>(y * s.width + x)];
    }
    // Every pixel not of colour 0, erasing the screen for the next drawing.
    static PixelSet takeDrawn() {
        Screen& s = screen();
        PixelSet drawn;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (at(x, y) != 0) drawn.insert({x, y});
        // Cleared only after the scan. Without it the next set would also hold this drawing, and
        // comparing two drawings would mean nothing.
        clearScreen();
        return drawn;
    }
    // Leaves the screen as it is, so several colours can be read from one drawing before takeDrawn
    // erases it.
    static PixelSet colourPixels(int colour) {
        PixelSet found;
        const Screen& s = screen();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (at(x, y) == colour) found.insert({x, y});
        return found;
    }
};

// Pixels in the 8-neighbourhood of each other form one piece.
bool connected(const PixelSet& pixels) {
    // An empty set counts as connected, so this check alone does not show that something was
    // drawn.
    if (pixels.empty()) return true;
    PixelSet seen{*pixels.begin()};
    std::vector<Pixel> todo{*pixels.begin()};
    while (!todo.empty()) {
        const Pixel p = todo.back();
        todo.pop_back();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const Pixel q{p.first + dx, p.second + dy};
                // Entering a pixel in seen before queueing it means it is queued once at most,
                // which ends the loop. The step 0,0 finds p itself, already seen.
                if (pixels.count(q) && seen.insert(q).second) todo.push_back(q);
            }
    }
    return seen.size() == pixels.size();
}

struct Segment {
    int x1, y1, x2, y2;
};

// Shallow, steep, level, upright and diagonal lines, some running backwards. All lie wholly on the
// battle screen, so clipping cannot change the pixel counts.
const Segment kSegments[] = {
    {10, 10, 100, 37},  {100, 37, 10, 10}, {50, 5, 60, 200},  {300, 300, 20, 180},
    {5, 100, 400, 100}, {7, 300, 7, 40},   {30, 30, 130, 130}, {200, 50, 100, 150},
};

TEST_F(DrawingTest, SolidLinesIncludeBothEndsAndStayConnected) {
    for (const Segment& g : kSegments) {
        SCOPED_TRACE(::testing::Message() << g.x1 << "," << g.y1 << " - " << g.x2 << "," << g.y2);
        drawLine(g.x1, g.y1, g.x2, g.y2, 14);
        const PixelSet line = takeDrawn();
        EXPECT_TRUE(line.count({g.x1, g.y1}));
        EXPECT_TRUE(line.count({g.x2, g.y2}));
        // One pixel for each step along the longer axis, plus the first: 10,10 to 100,37 gives
        // max(90, 27) + 1 = 91.
        EXPECT_EQ(static_cast<int>(line.size()), std::max(std::abs(g.x2 - g.x1), std::abs(g.y2 - g.y1)) + 1);
        EXPECT_TRUE(connected(line));
        for (const Pixel& p : line) {
            // No pixel strays more than half a pixel from the ideal line.
            const double dx = g.x2 - g.x1, dy = g.y2 - g.y1;
            // Dividing by the longer side measures the distance along the shorter axis, which is
            // where a line rounds. For 10,10 to 100,37 the pixel 11,10 is |27 * 1 - 90 * 0| / 90 =
            // 0.3 away.
            const double distance = std::fabs(dy * (p.first - g.x1) - dx * (p.second - g.y1)) /
                                    std::max(std::fabs(dx), std::fabs(dy));
            EXPECT_LE(distance, 0.5) << p.first << "," << p.second;
        }
    }
}

TEST_F(DrawingTest, ALineCoversTheSamePixelsInBothDirections) {
    // Ties across the line (an odd slope through a half pixel) must not depend
    // on which end comes first, or a trail erased from its other end leaves dots.
    const Segment ties[] = {{10, 10, 12, 11}, {10, 10, 30, 15}, {40, 90, 20, 81}, {100, 100, 101, 150},
                            {5, 200, 400, 199}, {300, 20, 310, 330}, {0, 0, 639, 349}, {639, 0, 0, 349}};
    // From 10,10 to 12,11 the middle column meets the line at y 10.5, exactly between two rows, so
    // both directions must choose the same one.
    for (const Segment& g : ties) {
        SCOPED_TRACE(::testing::Message() << g.x1 << "," << g.y1 << " - " << g.x2 << "," << g.y2);
        drawLine(g.x1, g.y1, g.x2, g.y2, 15);
        const PixelSet forward = takeDrawn();
        drawLine(g.x2, g.y2, g.x1, g.y1, 15);
        EXPECT_EQ(forward, takeDrawn());
    }
}

TEST_F(DrawingTest, ThreeInterleavedPatternsCoverTheLineOnceEach) {
    for (const Segment& g : kSegments) {
        SCOPED_TRACE(::testing::Message() << g.x1 << "," << g.y1 << " - " << g.x2 << "," << g.y2);
        drawLine(g.x1, g.y1, g.x2, g.y2, 15);
        const PixelSet solid = takeDrawn();

        // Each of the 16 bits is set in exactly one of the three masks. The screen is not cleared
        // in between, so a pixel drawn twice would lose its earlier colour and upset the counts.
        drawLine(g.x1, g.y1, g.x2, g.y2, 1, 0x9249);
        drawLine(g.x1, g.y1, g.x2, g.y2, 2, 0x2492);
        drawLine(g.x1, g.y1, g.x2, g.y2, 3, 0x4924);
        // Bit 15 of 0x9249 belongs to the first end.
        EXPECT_EQ(at(g.x1, g.y1), 1);
        const PixelSet ones = colourPixels(1), twos = colourPixels(2), threes = colourPixels(3);
        EXPECT_EQ(takeDrawn(), solid);
        // The patterns repeat every 16 pixels and hold 6, 5 and 5 of them.
        const std::size_t n = solid.size();
        // 0x9249 draws pixels 0, 3, 6, 9, 12 and 15 of each 16, so a rest of m pixels holds m / 3
        // rounded up. A line of 91 gives 6 * 5 + (11 + 2) / 3 = 34.
        EXPECT_EQ(ones.size(), 6 * (n / 16) + (n % 16 + 2) / 3);
        EXPECT_EQ(ones.size() + twos.size() + threes.size(), n);
    }
}

TEST_F(DrawingTest, ZeroBitsLeaveThePixelsUnchanged) {
    fillBox(0, 50, 100, 50, 6);
    // 0x8001 sets only the first and last pixel of each 16, so x 0, 15, 16 and 31 take colour 9
    // and the others keep the box's 6.
    drawLine(0, 50, 31, 50, 9, 0x8001);
    for (int x = 0; x <= 31; ++x) EXPECT_EQ(at(x, 50), (x % 16 == 0 || x % 16 == 15) ? 9 : 6) << x;
}

TEST_F(DrawingTest, ClippingKeepsThePatternPhaseAndThePixels) {
    // One pixel in sixteen: which ones are drawn depends only on the first end.
    struct Case {
        double x1, x2;
        int firstVisible;
    };
    // The dots stand at whole multiples of 16 from x1. From -5 the first on the screen is -5 + 16
    // = 11, from -33000 it is -33000 + 16 * 2063 = 8, and 33003 counts down to 11.
    const Case cases[] = {
        {-5, 60, 11}, {-33000, 639, 8}, {1e12, -1e12, 0}, {-4503599627370496.0, 700, 0}, {33003, -10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        drawLine(c.x1, 20, c.x2, 20, 5, 0x8000);
        const PixelSet dots = takeDrawn();
        ASSERT_FALSE(dots.empty());
        // The set is sorted by x first, so begin() is the leftmost dot even when the line runs
        // from right to left.
        EXPECT_EQ(dots.begin()->first, c.firstVisible);
        for (const Pixel& p : dots) {
            EXPECT_EQ(p.second, 20);
            EXPECT_EQ((p.first - c.firstVisible) % 16, 0) << p.first;
        }
    }

    // A slanted line cut by the screen's corner shows the same pixels as
    // the whole line moved onto the screen.
    drawLine(-100 + 200, -60 + 100, 300 + 200, 180 + 100, 7, 0xF0F0);
    const PixelSet whole = takeDrawn();
    drawLine(-100, -60, 300, 180, 7, 0xF0F0);
    // Only the left and top need a test, because the far end 300,180 is on the screen. The pattern
    // still counts from the hidden end at -100,-60.
    PixelSet expected;
    for (const Pixel& p : whole)
        if (p.first >= 200 && p.second >= 100) expected.insert({p.first - 200, p.second - 100});
    EXPECT_EQ(takeDrawn(), expected);
}

TEST_F(DrawingTest, HugeAndNonNumberCoordinatesGiveADefinedAnswerAtOnce) {
    drawLine(-1e300, 100, 1e300, 100, 4);
    EXPECT_EQ(static_cast<int>(takeDrawn().size()), 640);
    // The distance between these two ends is itself too large for a double, yet the line must
    // still fill the row.
    drawLine(-std::numeric_limits<double>::max(), 349, std::numeric_limits<double>::max(), 349, 4);
    EXPECT_EQ(static_cast<int>(takeDrawn().size()), 640);
    // A steep line from far above crosses every row once.
    drawLine(320, -1e15, 320, 1e15, 4);
    EXPECT_EQ(static_cast<int>(takeDrawn().size()), 350);
    // From here to the check for an empty screen nothing may be drawn: the first two lines miss
    // the screen, the other calls have a NaN or infinite argument.
    drawLine(1e9, 1e9, 2e9, 2e9, 4);
    drawLine(-40000, 10, -33000, 300, 4);
    drawLine(kNan, 0, 10, 10, 4);
    drawLine(0, 0, 10, kInf, 4);
    drawLine(-kInf, 5, kInf, 5, 4);
    drawCircle(kNan, 100, 10, 4);
    drawCircle(100, 100, kInf, 4);
    fillBox(kNan, 0, 10, 10, 4);
    drawBox(0, kNan, 10, 10, 4);
    EXPECT_TRUE(takeDrawn().empty());
    // A box reaching to infinity has its edges on the screen's border or beyond.
    fillBox(600, 300, kInf, kInf, 4);
    // Columns 600 to 639 and rows 300 to 349.
    EXPECT_EQ(static_cast<int>(takeDrawn().size()), 40 * 50);
}

TEST_F(DrawingTest, CoordinatesRoundHalvesToEven) {
    struct Case {
        double x, y;
        int px, py;
    };
    const Case cases[] = {{2.5, 10.5, 2, 10}, {3.5, 11.5, 4, 12}, {-0.5, 0.5, 0, 0},
                          {2.4999, 7.5001, 2, 8}, {638.5, 348.5, 638, 348}};
    for (const Case& c : cases) {
        drawLine(c.x, c.y, c.x, c.y, 9);
        EXPECT_EQ(takeDrawn(), (PixelSet{{c.px, c.py}})) << c.x << "," << c.y;
    }
    // A radius of 0 still draws the centre pixel.
    drawCircle(100.5, 101.5, 0.5, 9);  // centre 100,102; radius 0
    EXPECT_EQ(takeDrawn(), (PixelSet{{100, 102}}));
    // 10.5 and 20.5 round down to even while 11.5 and 21.5 round up, so the box is 3 by 3 and not
    // 2 by 2.
    fillBox(10.5, 20.5, 11.5, 21.5, 9);
    EXPECT_EQ(takeDrawn(), (PixelSet{{10, 20}, {11, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}, {10, 22},
                                     {11, 22}, {12, 22}}));
}

TEST_F(DrawingTest, BoxesTakeTheirCornersInEitherOrder) {
    const double corners[][4] = {{5, 8, 10, 20}, {10, 20, 5, 8}, {10, 8, 5, 20}, {5, 20, 10, 8}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c[0]);
        fillBox(c[0], c[1], c[2], c[3], 7);
        PixelSet filled = takeDrawn();
        // Both corners belong to the box: columns 5 to 10 are 6 and rows 8 to 20 are 13.
        EXPECT_EQ(filled.size(), 6u * 13u);
        EXPECT_TRUE(filled.count({5, 8}) && filled.count({10, 20}));

        drawBox(c[0], c[1], c[2], c[3], 8);
        const PixelSet outline = takeDrawn();
        // Two rows of 6 and two columns of 11, the corners being counted with the rows.
        EXPECT_EQ(outline.size(), 2u * 6u + 2u * 11u);
        for (const Pixel& p : outline)
            EXPECT_TRUE(p.first == 5 || p.first == 10 || p.second == 8 || p.second == 20);
        for (const Pixel& p : outline) filled.erase(p);
        EXPECT_EQ(filled.size(), 4u * 11u);  // the inside, untouched by the outline
    }
    // Clipped at the edges: only the part on the screen.
    fillBox(-10, -10, 3, 2, 7);
    EXPECT_EQ(takeDrawn().size(), 4u * 3u);
    drawBox(630, 340, 700, 400, 8);
    // Only the top and left edges are visible, 10 pixels each, and they share the corner 630,340.
    EXPECT_EQ(takeDrawn().size(), 10u + 10u - 1u);
}

TEST_F(DrawingTest, CirclesAreFlattenedOnTheBattleScreenOnly) {
    struct Case {
        ScreenMode mode;
        int r, ry;
    };
    // On the battle screen the vertical radius is about 0.73 of r, so 100 gives 73 and 10 gives 7.
    // On the title screen both are equal.
    const Case cases[] = {{BattleScreen, 1, 1},  {BattleScreen, 4, 3},  {BattleScreen, 10, 7},
                          {BattleScreen, 100, 73}, {BattleScreen, 128, 94}, {TitleScreen, 10, 10},
                          {TitleScreen, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " r " << c.r);
        setScreenMode(c.mode);
        const int cx = 320, cy = 175;
        drawCircle(cx, cy, c.r, 12);
        const PixelSet ring = takeDrawn();
        // These starting values lie off the screen, so an empty ring fails the extent checks
        // below.
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        for (const Pixel& p : ring) {
            minX = std::min(minX, p.first);
            maxX = std::max(maxX, p.first);
            minY = std::min(minY, p.second);
            maxY = std::max(maxY, p.second);
            // Each pixel lies on the ellipse to within a pixel.
            const double ex = (p.first - cx) / static_cast<double>(c.r);
            const double ey = (p.second - cy) / static_cast<double>(c.ry);
            const double k = std::sqrt(ex * ex + ey * ey);
            // k is 1 on the ellipse, and multiplying by the smaller radius turns the error into
            // pixels: with radii 100 and 73, a k of 1.01 is 0.73 off.
            EXPECT_NEAR(k * std::min(c.r, c.ry), std::min(c.r, c.ry), 1.0) << p.first << "," << p.second;
        }
        EXPECT_EQ(minX, cx - c.r);
        EXPECT_EQ(maxX, cx + c.r);
        EXPECT_EQ(minY, cy - c.ry);
        EXPECT_EQ(maxY, cy + c.ry);
        EXPECT_TRUE(connected(ring));
        EXPECT_FALSE(ring.count({cx, cy}));
    }
}

TEST_F(DrawingTest, EveryBurningFortressRadiusGivesAConnectedRing) {
    for (const ScreenMode mode : {BattleScreen, TitleScreen}) {
        setScreenMode(mode);
        for (int r = 0; r <= 40; ++r) {
            drawCircle(200, 200, r, 8);
            const PixelSet ring = takeDrawn();
            EXPECT_TRUE(connected(ring)) << mode << " r " << r;
            if (r == 0) {
                EXPECT_EQ(ring, (PixelSet{{200, 200}}));
            }
        }
    }
}

TEST_F(DrawingTest, CirclesClipAtTheEdgesAndNegativeRadiiDrawNothing) {
    drawCircle(320, 175, -3, 12);
    // Rounds to -1 and so draws nothing. Rounded to 0 it would leave one pixel.
    drawCircle(320, 175, -0.6, 12);
    EXPECT_TRUE(takeDrawn().empty());

    drawCircle(0, 0, 10, 12);
    const PixelSet corner = takeDrawn();
    EXPECT_TRUE(corner.count({10, 0}));
    EXPECT_TRUE(corner.count({0, 7}));

    // A vast circle is cut down to the columns and rows on the screen.
    setScreenMode(TitleScreen);
    // The rightmost point of this circle is 320,240. Even 240 rows away the arc falls back by only
    // 240 * 240 / 2e9, about 0.00003 of a pixel, so it looks like an upright line.
    drawCircle(320 - 1e9, 240, 1e9, 12);
    const PixelSet arc = takeDrawn();
    EXPECT_TRUE(arc.count({320, 240}));
    for (const Pixel& p : arc) EXPECT_NEAR(p.first, 320, 1);
}

TEST_F(DrawingTest, ColoursKeepTheirLowFourBits) {
    const int colours[][2] = {{16, 0}, {17, 1}, {-1, 15}, {-16, 0}, {255, 15}};
    for (const auto& c : colours) {
        // Colour 3 is none of the expected results, so a line that drew nothing would be noticed,
        // even where colour 0 is expected.
        fillBox(0, 0, 0, 0, 3);
        drawLine(0, 0, 0, 0, c[0]);
        EXPECT_EQ(at(0, 0), c[1]) << c[0];
    }
}

TEST_F(DrawingTest, TheTextScreenIsLeftAsItIs) {
    setScreenMode(TextScreen);
    printText("keep", true);
    // A copy and not a reference, or the comparison at the end would set the screen against
    // itself.
    const std::vector<std::uint8_t> before = screen().pixels;
    drawLine(0, 0, 639, 399, 15);
    drawBox(0, 0, 100, 100, 15);
    fillBox(0, 0, 100, 100, 15);
    drawCircle(50, 50, 20, 15);
    EXPECT_EQ(screen().pixels, before);
}

TEST_F(DrawingTest, EveryDisplayCallServicesHotKeysFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"setScreenMode", [] { setScreenMode(BattleScreen); }},
        {"clearScreen", [] { clearScreen(); }},
        {"setColor", [] { setColor(3); }},
        {"setColor2", [] { setColor(3, 1); }},
        {"locate", [] { locate(2, 2); }},
        {"printText", [] { printText("x"); }},
        {"printUsing", [] { printUsing("##", 1); }},
        {"numberText", [] { (void)numberText(1.5); }},
        {"drawLine", [] { drawLine(0, 0, 5, 5, 1); }},
        {"drawBox", [] { drawBox(0, 0, 5, 5, 1); }},
        {"fillBox", [] { fillBox(0, 0, 5, 5, 1); }},
        {"drawCircle", [] { drawCircle(9, 9, 3, 1); }},
    };
    for (const auto& [name, call] : calls) {
        int ran = 0;
        int pixelsWhenRun = -1;
        // takeDrawn counts what is on the screen at the moment the handler runs. The handler then
        // arms the key with an empty one, so that nothing referring to this pass's local variables
        // stays armed.
        enableHotKey(HotKey::F11, [&] {
            ++ran;
            pixelsWhenRun = static_cast<int>(takeDrawn().size());
            enableHotKey(HotKey::F11, [] {});
        });
        // Must come before the key is delivered, since clearScreen services hot keys too and would
        // run the handler ahead of the call under test.
        clearScreen();
        deliverKey(extendedKey(scan::F11));
        call();
        EXPECT_EQ(ran, 1) << name;
        // The handler ran before the call drew anything.
        EXPECT_EQ(pixelsWhenRun, 0) << name;
    }
}

}  // namespace
