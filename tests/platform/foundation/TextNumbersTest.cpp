/*
 * Checks how text is read as integers, reals and booleans and how numbers are turned into text,
 * mostly through tables that print the failing input. Text in which no number starts reads as 0 or
 * false instead of raising an error.
 */
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/TextNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace lumora;

TEST(TextNumbers, IntegersReadAsThePlatformReadsThem)
{
    struct Case {
        const char* text;
        long long integer;
        int int32;
    };
    // Leading whitespace and one sign are accepted, and reading stops at the first non-digit; "-
    // 3" is 0 because the sign must touch its digits. Values out of range are clamped per type:
    // 5000000000 fits long long but becomes INT_MAX as int.
    const Case cases[] = {
        {"007", 7, 7},
        {"8080", 8080, 8080},
        {"  \n-42abc", -42, -42},
        {"+5", 5, 5},
        {"abc", 0, 0},
        {"", 0, 0},
        {"- 3", 0, 0},
        {"3.9", 3, 3},
        {"5000000000", 5000000000LL, INT_MAX},
        {"-5000000000", -5000000000LL, INT_MIN},
        {"99999999999999999999", LLONG_MAX, INT_MAX},
        {"-9223372036854775808", LLONG_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(integerValue(c.text), c.integer) << c.text;
        EXPECT_EQ(intValue(c.text), c.int32) << c.text;
    }
}

TEST(TextNumbers, RealsReadTheLongestNumberPrefix)
{
    struct Case {
        const char* text;
        double value;
    };
    // An exponent without digits is left out, so "1e" is 1; "0x1A" stops after its 0. Overflow
    // gives HUGE_VAL and underflow gives zero.
    const Case cases[] = {
        {"0.5", 0.5}, {" -2.25x", -2.25}, {"+1e3", 1000}, {"1e", 1}, {".5", 0.5},
        {"abc", 0},   {"0x1A", 0},        {"inf", 0},     {"1e999", HUGE_VAL}, {"-1e-999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doubleValue(c.text), c.value) << c.text;
    EXPECT_FLOAT_EQ(floatValue("3.14"), 3.14f);
}

TEST(TextNumbers, BoolLooksAtTheFirstSignificantCharacter)
{
    // Signs and leading zeros are passed over, so "007" is decided by its 7, while "0.5" meets the
    // point and is false.
    for (const char* yes : {"YES", "yes", "true", "T", "1", "007", " 9", "-1", "y!"})
        EXPECT_TRUE(boolValue(yes)) << yes;
    for (const char* no : {"NO", "false", "0", "000", "", "  ", "abc", "-", "0.5"})
        EXPECT_FALSE(boolValue(no)) << no;
}

TEST(TextNumbers, DecimalTextDropsTheZeroFraction)
{
    EXPECT_EQ(decimalText(3.0), "3");
    EXPECT_EQ(decimalText(-0.0), "0");
    EXPECT_EQ(decimalText(2.5), "2.5");
    EXPECT_EQ(decimalText(0.1), "0.1");
    EXPECT_EQ(decimalText(123456789012.0), "123456789012");
    EXPECT_EQ(decimalText(-17LL), "-17");
}

TEST(TextFormat, FormatsLikePrintf)
{
    EXPECT_EQ(stringWithFormat("%d", 42), "42");
    EXPECT_EQ(stringWithFormat("%0.2f", 2.0 / 3), "0.67");
    EXPECT_EQ(stringWithFormat("%s_%s", "7", "udid"), "7_udid");
    // The result is long enough to need more than a small fixed buffer.
    EXPECT_EQ(stringWithFormat("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}
