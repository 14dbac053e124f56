// The title screen's banner: a shaded frame round the block-lettered name.
#pragma once

#include <array>
#include <string>

// The sixteen rows of the banner, top to bottom, 80 code page 437 characters each.
std::array<std::string, 16> titleBannerRows();
