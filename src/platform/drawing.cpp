// Lines with dot patterns, boxes and ellipses on the graphics screens.
//
// Shared rules: coordinates are rounded to whole pixels, halves to even;
// whatever falls outside the screen is clipped; only the low four bits of a
// colour count (16 is 0, -1 is 15). The text screen has no pixels of its own
// to draw on, so drawing there leaves it unchanged. Arguments that are not
// numbers (NaN) draw nothing, and so do infinite ones except for boxes, whose
// edges at infinity simply lie off the screen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/internal.h"
#include "platform/rounding.h"
#include "platform/screen.h"

namespace {

using std::int64_t;

// Lines whose end points all lie within this many pixels of the origin are
// walked exactly in 64-bit integers; longer ones are first cut down to the
// window of kWindow pixels around it.
constexpr double kExactLimit = 536870912.0;  // 2^29
constexpr double kWindow = 268435456.0;      // 2^28

bool canDraw(const Screen& s) { return s.mode != TextScreen; }

int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

std::uint16_t rotateLeft(std::uint16_t v, unsigned n) {
    n &= 15;
    if (n == 0) return v;
    return static_cast<std::uint16_t>((v << n) | (v >> (16 - n)));
}

// The line from (x1, y1) to (x2, y2), both ends included. Along the major
// axis pixel k (k = 0 at the first end) sits at a1 + k; across it at the
// exact coordinate b1 ± k·m / n rounded half up on the screen's axis, with n
// and m the lengths along and across. Rounding in screen terms rather than
// from the first end makes a line cover the same pixels in both directions,
// so a trail erased from its other end leaves nothing behind.
// Pixel k takes bit 15 - (phase + k) % 16 of the pattern. Only the pixels
// on the screen are visited, so a line far off the screen costs nothing.
void plotLine(Screen& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::uint8_t colour, unsigned phase,
              std::uint16_t style) {
    const int64_t width = s.width;
    const int64_t height = s.height;
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t a1 = xMajor ? x1 : y1;
    const int64_t b1 = xMajor ? y1 : x1;
    const int64_t da = xMajor ? dx : dy;
    const int64_t db = xMajor ? dy : dx;
    const int64_t sa = da < 0 ? -1 : 1;
    const int64_t sb = db < 0 ? -1 : 1;
    const int64_t n = da * sa;
    const int64_t m = db * sb;
    const int64_t aMax = (xMajor ? width : height) - 1;
    const int64_t bMax = (xMajor ? height : width) - 1;

    int64_t kLo = 0;
    int64_t kHi = n;
    if (sa > 0) {
        kLo = std::max(kLo, -a1);
        kHi = std::min(kHi, aMax - a1);
    } else {
        kLo = std::max(kLo, a1 - aMax);
        kHi = std::min(kHi, a1);
    }
    // The step across grows with k, so the rows (or columns) on the screen
    // bound k from both sides.
    const int64_t offLo = sb > 0 ? -b1 : b1 - bMax;
    const int64_t offHi = sb > 0 ? bMax - b1 : b1;
    if (offHi < 0) return;
    // Across offset of pixel k: floor((2k·m + n) / 2n) going down the axis,
    // floor((2k·m + n - 1) / 2n) going up it, so that ties land on the larger coordinate.
    const int64_t tie = sb < 0 ? 1 : 0;
    if (m == 0) {
        if (offLo > 0) return;
    } else {
        if (offLo > 0) kLo = std::max(kLo, ceilDiv((2 * offLo - 1) * n + tie, 2 * m));
        kHi = std::min(kHi, ceilDiv((2 * offHi + 1) * n + tie, 2 * m) - 1);
    }
    if (kLo > kHi) return;

    const int64_t twoN = n == 0 ? 1 : 2 * n;
    const int64_t twoM = 2 * m;
    const int64_t start = n == 0 ? 0 : 2 * kLo * m + n - tie;
    int64_t rem = start % twoN;
    const int64_t a = a1 + sa * kLo;
    const int64_t b = b1 + sb * (start / twoN);
    int64_t index = xMajor ? b * width + a : a * width + b;
    const int64_t aStep = xMajor ? sa : sa * width;
    const int64_t bStep = xMajor ? sb * width : sb;
    std::uint16_t pattern = rotateLeft(style, static_cast<unsigned>((static_cast<int64_t>(phase) + kLo) & 15));
    std::uint8_t* pixels = s.pixels.data();
    for (int64_t k = kLo; k <= kHi; ++k) {
        if (pattern & 0x8000) pixels[index] = colour;
        pattern = rotateLeft(pattern, 1);
        index += aStep;
        rem += twoM;
        if (rem >= twoN) {
            rem -= twoN;
            index += bStep;
        }
    }
}

// Cuts the segment down to the part inside [-kWindow, kWindow]^2. A new end
// lies exactly on the border it was cut at, so lines along an axis stay
// exact; across it the coordinate is interpolated. Works on halved
// coordinates so that differences of the largest doubles cannot overflow.
// False when nothing is left.
bool cutToWindow(double& x1, double& y1, double& x2, double& y2) {
    const double hx1 = x1 / 2, hy1 = y1 / 2, hx2 = x2 / 2, hy2 = y2 / 2;
    const double half = kWindow / 2;
    const double p[4] = {-(hx2 - hx1), hx2 - hx1, -(hy2 - hy1), hy2 - hy1};
    const double q[4] = {hx1 + half, half - hx1, hy1 + half, half - hy1};
    double t0 = 0, t1 = 1;
    int border0 = -1, border1 = -1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0 && t > t0) {
            t0 = t;
            border0 = i;
        } else if (p[i] > 0 && t < t1) {
            t1 = t;
            border1 = i;
        }
    }
    if (t0 > t1) return false;
    const auto cutAt = [&](double t, int border, double& x, double& y) {
        if (border < 0) return;
        const double edge = border % 2 == 0 ? -kWindow : kWindow;
        x = border < 2 ? edge : 2 * (hx1 + t * (hx2 - hx1));
        y = border >= 2 ? edge : 2 * (hy1 + t * (hy2 - hy1));
        // Rounding may leave an interpolated coordinate a little outside.
        x = std::clamp(x, -kWindow, kWindow);
        y = std::clamp(y, -kWindow, kWindow);
    };
    double nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
    cutAt(t0, border0, nx1, ny1);
    cutAt(t1, border1, nx2, ny2);
    x1 = roundHalfEven(nx1);
    y1 = roundHalfEven(ny1);
    x2 = roundHalfEven(nx2);
    y2 = roundHalfEven(ny2);
    return true;
}

// Phase of a pattern after moving from `from` to `to` along the major axis.
unsigned phaseBetween(double from, double to) {
    // fmod is exact, and both remainders are small whole numbers.
    double d = std::fmod(to, 16.0) - std::fmod(from, 16.0);
    if (to < from) d = -d;
    d = std::fmod(d, 16.0);
    if (d < 0) d += 16;
    return static_cast<unsigned>(d);
}

void horizontalSpan(Screen& s, int64_t y, int64_t xa, int64_t xb, std::uint8_t colour) {
    if (y < 0 || y >= s.height) return;
    xa = std::max<int64_t>(xa, 0);
    xb = std::min<int64_t>(xb, s.width - 1);
    if (xa > xb) return;
    std::memset(s.pixels.data() + y * s.width + xa, colour, static_cast<std::size_t>(xb - xa + 1));
}

void verticalSpan(Screen& s, int64_t x, int64_t ya, int64_t yb, std::uint8_t colour) {
    if (x < 0 || x >= s.width) return;
    ya = std::max<int64_t>(ya, 0);
    yb = std::min<int64_t>(yb, s.height - 1);
    for (int64_t y = ya; y <= yb; ++y) s.pixels[static_cast<std::size_t>(y * s.width + x)] = colour;
}

struct Corners {
    int64_t left, top, right, bottom;
};

Corners boxCorners(double x1, double y1, double x2, double y2) {
    // Saturating is exact here: a clamped edge still lies off the screen.
    const int64_t ax = roundToInt(x1), ay = roundToInt(y1), bx = roundToInt(x2), by = roundToInt(y2);
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

bool anyNan(double a, double b, double c, double d) {
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

std::uint8_t paletteIndex(int colour) { return static_cast<std::uint8_t>(colour & 15); }

}  // namespace

void drawLine(double x1, double y1, double x2, double y2, int colour, LineStyle style) {
    pollHotKeys();
    Screen& s = screen();
    if (canDraw(s) && std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) {
        const double rx1 = roundHalfEven(x1), ry1 = roundHalfEven(y1);
        const double rx2 = roundHalfEven(x2), ry2 = roundHalfEven(y2);
        const std::uint8_t c = paletteIndex(colour);
        if (std::max({std::fabs(rx1), std::fabs(ry1), std::fabs(rx2), std::fabs(ry2)}) <= kExactLimit) {
            plotLine(s, static_cast<int64_t>(rx1), static_cast<int64_t>(ry1), static_cast<int64_t>(rx2),
                     static_cast<int64_t>(ry2), c, 0, style);
        } else {
            // A far-flung line: keep only the part near the screen, and the
            // pattern's phase at the new first end.
            double nx1 = rx1, ny1 = ry1, nx2 = rx2, ny2 = ry2;
            if (cutToWindow(nx1, ny1, nx2, ny2)) {
                const bool xMajor = std::fabs(rx2 / 2 - rx1 / 2) >= std::fabs(ry2 / 2 - ry1 / 2);
                const unsigned phase = xMajor ? phaseBetween(rx1, nx1) : phaseBetween(ry1, ny1);
                plotLine(s, static_cast<int64_t>(nx1), static_cast<int64_t>(ny1), static_cast<int64_t>(nx2),
                         static_cast<int64_t>(ny2), c, phase, style);
            }
        }
    }
    drawingDone();
}

void drawBox(double x1, double y1, double x2, double y2, int colour) {
    pollHotKeys();
    Screen& s = screen();
    if (canDraw(s) && !anyNan(x1, y1, x2, y2)) {
        const Corners b = boxCorners(x1, y1, x2, y2);
        const std::uint8_t c = paletteIndex(colour);
        horizontalSpan(s, b.top, b.left, b.right, c);
        horizontalSpan(s, b.bottom, b.left, b.right, c);
        verticalSpan(s, b.left, b.top, b.bottom, c);
        verticalSpan(s, b.right, b.top, b.bottom, c);
    }
    drawingDone();
}

void fillBox(double x1, double y1, double x2, double y2, int colour) {
    pollHotKeys();
    Screen& s = screen();
    if (canDraw(s) && !anyNan(x1, y1, x2, y2)) {
        const Corners b = boxCorners(x1, y1, x2, y2);
        const std::uint8_t c = paletteIndex(colour);
        const int64_t top = std::max<int64_t>(b.top, 0);
        const int64_t bottom = std::min<int64_t>(b.bottom, s.height - 1);
        for (int64_t y = top; y <= bottom; ++y) horizontalSpan(s, y, b.left, b.right, c);
    }
    drawingDone();
}

// The outline is the union of one point per column (the nearest pixel on the
// curve) and one point per row, which leaves no gaps in either the flat or
// the steep parts. Only the columns and rows on the screen are visited, so
// the work is bounded by the screen's size whatever the radius. A negative
// radius (after rounding) draws nothing.
void drawCircle(double cx, double cy, double r, int colour) {
    pollHotKeys();
    Screen& s = screen();
    if (canDraw(s) && std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r) && roundHalfEven(r) >= 0) {
        const double x0 = roundHalfEven(cx);
        const double y0 = roundHalfEven(cy);
        const double rx = std::fabs(roundHalfEven(r));
        // Pixels of the battle screen are taller than wide.
        const double ry = s.mode == BattleScreen ? roundHalfEven(rx * 187.0 / 256.0) : rx;
        const std::uint8_t c = paletteIndex(colour);
        const double maxX = s.width - 1;
        const double maxY = s.height - 1;
        const auto plot = [&](double x, double y) {
            if (x >= 0 && x <= maxX && y >= 0 && y <= maxY)
                s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                         static_cast<std::size_t>(x)] = c;
        };
        const double colLo = std::max(0.0, x0 - rx), colHi = std::min(maxX, x0 + rx);
        const double rowLo = std::max(0.0, y0 - ry), rowHi = std::min(maxY, y0 + ry);
        if (rx == 0 || ry == 0) {
            // A point, or an ellipse squashed to a stroke.
            for (double y = rowLo; y <= rowHi; ++y)
                for (double x = colLo; x <= colHi; ++x) plot(x, y);
        } else {
            for (double x = colLo; x <= colHi; ++x) {
                const double d = (x - x0) / rx;
                const double dy = roundHalfEven(ry * std::sqrt(std::max(0.0, 1 - d * d)));
                plot(x, y0 - dy);
                plot(x, y0 + dy);
            }
            for (double y = rowLo; y <= rowHi; ++y) {
                const double d = (y - y0) / ry;
                const double dx = roundHalfEven(rx * std::sqrt(std::max(0.0, 1 - d * d)));
                plot(x0 - dx, y);
                plot(x0 + dx, y);
            }
        }
    }
    drawingDone();
}
