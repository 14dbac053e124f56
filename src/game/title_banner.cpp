/*
 * Builds the title banner as sixteen rows of block characters and leaves the printing to the
 * caller. letteringRow squeezes two lines of the lettering into each of the eight middle rows, and
 * titleBannerRows puts them in a frame whose shades change step by step from the edge inwards. The
 * bottom four rows mirror the top four.
 */
#include "game/title_banner.h"

#include <cstddef>
#include <string_view>

namespace {
// Must equal the length of each kLettering line. With seven shades on either side it makes 7 + 66
// + 7 = 80 columns.
constexpr std::size_t kLetteringWidth = 66;

// The lettering at twice the height of a text row: each pair of lines becomes
// one row of full, upper-half and lower-half blocks.
constexpr std::string_view kLettering[16] = {
    "                                                                  ",
    "  ########  ######  ##       ##    ##  ######  #######  ##    ##  ",
    "  ######## ######## ##       ###  ### ######## ######## ##    ##  ",
    "     ##    ##    ## ##       ######## ##    ## ##    ## ##   ##   ",
    "     ##    ##    ## ##       ## ## ## ##    ## ##    ## ##  ##    ",
    "     ##    ##    ## ##       ##    ## ##    ## ##    ## ## ##     ",
    "     ##    ##    ## ##       ##    ## ##    ## ##    ## ####      ",
    "     ##    ##    ## ##       ##    ## ######## ######## ###       ",
    "     ##    ##    ## ##       ##    ## ######## #######  ###       ",
    "     ##    ##    ## ##       ##    ## ##    ## ##  ##   ####      ",
    "     ##    ##    ## ##       ##    ## ##    ## ##  ##   ## ##     ",
    "     ##    ##    ## ##       ##    ## ##    ## ##   ##  ##  ##    ",
    "     ##    ##    ## ##       ##    ## ##    ## ##   ##  ##   ##   ",
    "     ##    ######## ######## ##    ## ##    ## ##    ## ##    ##  ",
    "     ##     ######  ######## ##    ## ##    ## ##    ## ##    ##  ",
    "                                                                  ",
};

constexpr char kFull = '\xDB', kDark = '\xB2', kMedium = '\xB1', kLight = '\xB0';
constexpr char kUpperHalf = '\xDF', kLowerHalf = '\xDC';

std::string letteringRow(int row) {
    std::string text;
    for (std::size_t c = 0; c < kLetteringWidth; ++c) {
        const bool upper = kLettering[2 * row][c] == '#';
        const bool lower = kLettering[2 * row + 1][c] == '#';
        text += upper && lower ? kFull : upper ? kUpperHalf : lower ? kLowerHalf : ' ';
    }
    return text;
}
}  // namespace

std::array<std::string, 16> titleBannerRows() {
    // Shades run from the full-block border inwards to the lettering.
    const std::string shades{kFull, kFull, kDark, kDark, kMedium, kMedium, kLight};
    const std::string shadesBack(shades.rbegin(), shades.rend());
    std::array<std::string, 16> rows;
    rows[0] = std::string(80, kFull);
    rows[1] = shades.substr(0, 2) + std::string(76, kDark) + shadesBack.substr(5);
    // Each border row keeps the outer shades and fills the rest with the next one: 2 + 76 + 2,
    // then 4 + 72 + 4 and 6 + 68 + 6, always 80. substr(5) leaves the last two of the seven
    // mirrored shades.
    rows[2] = shades.substr(0, 4) + std::string(72, kMedium) + shadesBack.substr(3);
    rows[3] = shades.substr(0, 6) + std::string(68, kLight) + shadesBack.substr(1);
    for (int r = 0; r < 8; ++r) rows[4 + r] = shades + letteringRow(r) + shadesBack;
    // Rows 15 down to 12 copy rows 0 to 3, so those must be finished first.
    for (int r = 0; r < 4; ++r) rows[15 - r] = rows[r];
    return rows;
}
