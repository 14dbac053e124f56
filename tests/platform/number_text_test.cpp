/*
 * Checks the text numberText gives for integers, floats and doubles: a blank or a minus in front,
 * then the digits, with no zero before a decimal point. The fixture installs a headless backend
 * before each test body, and each test then walks a table of values and exact texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"

namespace {

struct NumberTextTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override { installBackend(&headless); }
};

TEST_F(NumberTextTest, WholeNumbersAreDigitsWithABlankOrAMinus) {
    struct Case {
        int value;
        const char* expected;
    };
    // The smallest int is the edge case: its magnitude, 2147483648, does not fit in an int, so
    // negating it first would overflow.
    const Case cases[] = {{0, " 0"}, {1, " 1"}, {2, " 2"}, {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"},
                          {std::numeric_limits<int>::min(), "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.expected) << c.value;
    EXPECT_EQ(numberText(std::int16_t{-7}), "-7");
}

TEST_F(NumberTextTest, SinglesShowUpToSevenSignificantDigits) {
    struct Case {
        float value;
        const char* expected;
    };
    // Rows sit on both sides of each switch to exponent form: 9999999 keeps its digits but 1e7
    // does not, .0001 stays plain but 0.00001 becomes 1E-05. Negative zero must lose its sign.
    const Case cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {45.0f, " 45"},
        {-180.0f, "-180"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {0.1f, " .1"},  // stored as 0.100000001490116...
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {123.456f, " 123.456"},
        {-9.80665f, "-9.80665"},
        {3.1415926536f, " 3.141593"},
        {9999999.0f, " 9999999"},
        {0.0001f, " .0001"},
        {0.00012345f, " .00012345"},
        {1e7f, " 1E+07"},
        {123456789.0f, " 1.234568E+08"},
        {0.00001f, " 1E-05"},
        {-2.5e-10f, "-2.5E-10"},
        {3.4028235e38f, " 3.402823E+38"},
        {std::numeric_limits<float>::infinity(), " Inf"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
        {std::numeric_limits<float>::quiet_NaN(), " NaN"},
    };
    // Comparing texts lets the NaN row work, since NaN equals nothing, itself included.
    for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.expected) << c.expected;
}

TEST_F(NumberTextTest, DoublesShowUpToSixteenSignificantDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    // Two thirds ends in 6 here but in 7 as a single: the nearest double is .66666666666666663,
    // which rounds down at sixteen digits, while the nearest single is .66666669, which rounds up
    // at seven.
    const Case cases[] = {
        {0.0, " 0"},
        {360.0, " 360"},
        {-5.0, "-5"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0.1, " .1"},
        {1.0 / 3.0, " .3333333333333333"},
        {2.0 / 3.0, " .6666666666666666"},
        {-4.2, "-4.2"},
        {3.1415926536, " 3.1415926536"},
        {static_cast<double>(0.1f), " .1000000014901161"},  // a single's value seen at double precision
        {9999999999999998.0, " 9999999999999998"},
        {1e16, " 1E+16"},
        {1.5e300, " 1.5E+300"},
        {1e-5, " 1E-05"},
        {0.0001, " .0001"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::numeric_limits<double>::quiet_NaN(), " NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.expected) << c.expected;
}

}  // namespace
