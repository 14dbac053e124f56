#include "platform/icon_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

struct Colour {
    double r, g, b, a;
};

// The game's own palette: light grey bricks, dark grey mortar, brown roof,
// light blue pennant, green ground.
constexpr Colour kBrick{0xAA, 0xAA, 0xAA, 1};
constexpr Colour kMortar{0x55, 0x55, 0x55, 1};
constexpr Colour kRoof{0xAA, 0x55, 0x00, 1};
constexpr Colour kPennant{0x55, 0x55, 0xFF, 1};
constexpr Colour kGround{0x00, 0xAA, 0x00, 1};
constexpr Colour kClear{0, 0, 0, 0};
// The exact pi: the icon takes no part in the game's own arithmetic.
constexpr double kPi = 3.14159265358979323846;

Colour shade(Colour c, double factor) {
    return {std::min(255.0, c.r * factor), std::min(255.0, c.g * factor),
                    std::min(255.0, c.b * factor), c.a};
}

// One piece of brick wall seen from the side of a round tower: courses of
// height `course`, joints crowded towards both edges, shaded like a cylinder.
struct Wall {
    double left, right, top, bottom, course;
    int joints;  // joint angles per half course set
};

bool inside(const Wall& w, double x, double y) {
    return x >= w.left && x < w.right && y >= w.top && y < w.bottom;
}

Colour wallColour(const Wall& w, double x, double y, double line) {
    if (x < w.left + line || x >= w.right - line || y < w.top + line || y >= w.bottom - line) {
        return kMortar;
    }
    const double row = (y - w.top) / w.course;
    const double inCourse = (row - std::floor(row)) * w.course;
    if (inCourse < line) return kMortar;
    // Joint positions: x = centre + half width * cos(t), t spaced evenly over
    // 0..pi and offset by half a step on every other course (bricks in bond).
    const double half = (w.right - w.left) / 2;
    const double centre = w.left + half;
    const double c = std::clamp((x - centre) / half, -1.0, 1.0);
    const double t = std::acos(c);
    const double step = kPi / w.joints;
    const double offset = (static_cast<long>(std::floor(row)) % 2 == 0) ? 0.0 : step / 2;
    const double k = std::round((t - offset) / step);
    const double jointX = centre + half * std::cos(k * step + offset);
    if (std::abs(x - jointX) < line / 2) return kMortar;
    // Lit from the upper left: brightest a third of the way across.
    const double across = (x - w.left) / (w.right - w.left);
    return shade(kBrick, 1.12 - 0.55 * std::abs(across - 0.35));
}

bool inTriangle(double x, double y, double ax, double ay, double bx, double by, double cx,
                                double cy) {
    const double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The picture in unit coordinates (0..1, y downwards); `pixel` is the size of
// one pixel in those units, so that thin lines stay at least a pixel wide.
Colour picture(double x, double y, double pixel) {
    const double line = std::max(0.6 * pixel, 0.014);

    // Ground: a low hill over the tower's foot.
    const double hillTop = 0.86 + 0.35 * (x - 0.5) * (x - 0.5);
    if (y >= hillTop && y < 0.97 && x >= 0.03 && x < 0.97) {
        return y < hillTop + line ? shade(kGround, 1.25) : kGround;
    }

    // Pennant and pole.
    const double poleHalf = std::max(pixel, 0.024) / 2;
    if (inTriangle(x, y, 0.5 + poleHalf, 0.03, 0.5 + poleHalf, 0.15, 0.84, 0.09)) {
        return y > 0.09 ? shade(kPennant, 0.8) : kPennant;
    }
    if (std::abs(x - 0.5) < poleHalf && y >= 0.03 && y < 0.19) return kMortar;

    // Roof: apex over the pole, base resting on the crown; the right half in shadow.
    if (inTriangle(x, y, 0.5, 0.17, 0.17, 0.38, 0.83, 0.38)) {
        return x > 0.5 ? shade(kRoof, 0.78) : kRoof;
    }

    const Wall crown{0.17, 0.83, 0.38, 0.49, 0.055, 5};
    if (inside(crown, x, y)) return wallColour(crown, x, y, line);

    // Corbel: the sloping band from the crown in to the tower.
    if (y >= 0.49 && y < 0.55) {
        const double inset = (y - 0.49) / 0.06 * 0.08;
        if (x >= 0.19 + inset && x < 0.81 - inset) return kMortar;
    }

    const Wall tower{0.27, 0.73, 0.55, 0.95, 0.08, 5};
    if (inside(tower, x, y)) return wallColour(tower, x, y, line);

    return kClear;
}

}  // namespace

std::vector<std::uint8_t> drawFortressIcon(int size) {
    constexpr int kSamples = 8;
    const double pixel = 1.0 / size;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) * pixel;
                    const double y = (py + (sy + 0.5) / kSamples) * pixel;
                    const Colour c = picture(x, y, pixel);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            if (a > 0) {
                out[0] = static_cast<std::uint8_t>(std::lround(r / a));
                out[1] = static_cast<std::uint8_t>(std::lround(g / a));
                out[2] = static_cast<std::uint8_t>(std::lround(b / a));
            }
            out[3] = static_cast<std::uint8_t>(std::lround(255.0 * a / (kSamples * kSamples)));
        }
    }
    return rgba;
}
