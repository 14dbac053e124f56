// The number text of a value, as the game prints it or joins it to texts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace {

// The value rounded to `precision` significant digits, trailing zeros
// dropped, no "0" before the point. A value whose decimal exponent lies in
// -4 .. precision - 1 is written out (so every whole single below 10^7 and
// every whole double below 10^16 comes out as its digits); any other in
// exponent form, "1.5E+07", "2E-05", with at least two exponent digits.
// Not-a-number and the infinities give " NaN", " Inf" and "-Inf".
std::string formatNumber(double value, int precision) {
    const bool negative = value < 0;
    std::string text(1, negative ? '-' : ' ');
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return text + "Inf";
    if (value == 0) return " 0";

    // "d.ddd…e±X": the digits rounded once, exactly, and their exponent.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    if (exponent >= -4 && exponent < precision) {
        if (exponent < 0) {
            text += '.';
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else if (count <= exponent + 1) {
            text += digits;
            text.append(static_cast<std::size_t>(exponent + 1 - count), '0');
        } else {
            text.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            text += '.';
            text.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
        }
        return text;
    }
    text += digits[0];
    if (count > 1) {
        text += '.';
        text.append(digits, 1, std::string::npos);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + exp;
}

}  // namespace

std::string numberText(int value) {
    pollHotKeys();
    std::string text = std::to_string(value);
    return value < 0 ? text : " " + text;
}

std::string numberText(float value) {
    pollHotKeys();
    return formatNumber(value, 7);
}

std::string numberText(double value) {
    pollHotKeys();
    return formatNumber(value, 16);
}
