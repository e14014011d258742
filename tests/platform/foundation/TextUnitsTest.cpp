/*
 * Checks text measured and cut in UTF-16 units while it is stored as UTF-8, and the trimming of
 * three different character sets. Positions and lengths are units, not bytes, so an emoji takes
 * two and a Chinese character one.
 */
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(Utf16, LengthsCountSurrogatePairsAsTwoAndBadBytesAsOne)
{
    struct Case {
        std::string text;
        size_t units;
    };
    // Each byte of a malformed sequence counts alone: "a" and the two bytes of a cut-off character
    // make 3, and so do the three bytes of an encoded surrogate.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"星币", 2}, {"a😀b", 4}, {"\xff\xfe", 2}, {"a\xe6\x98", 3}, {"\xed\xa0\x80", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, CutsNeverSplitACharacter)
{
    const std::string text = "ab😀星c"; // units: a b [😀 😀] 星 c
    struct Case {
        size_t location, length;
        std::string expected;
    };
    // The row with SIZE_MAX needs care in the code under test: location + length would wrap
    // around, so the end has to be clamped to the text.
    const Case cases[] = {
        {0, 2, "ab"},
        {0, 3, "ab"},        // would end inside the emoji: the emoji is left out
        {0, 4, "ab😀"},
        {3, 2, "😀星"},      // starts inside the emoji: moves back to its start
        {4, 100, "星c"},
        {7, 1, ""},
        {100, 1, ""},
        {1, SIZE_MAX, "b😀星c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Substring(text, c.location, c.length), c.expected) << c.location << "+" << c.length;
    EXPECT_EQ(utf16Prefix(text, 3), "ab");
    EXPECT_EQ(utf16Prefix("\xe6\x98", 5), "\xe6\x98"); // malformed bytes survive untouched
}

TEST(Utf16, ReplaceAppliesAnEditGivenInUnits)
{
    // Location 1 and length 2 cover both units of the emoji. Below, a location past the end is
    // clamped, which turns the edit into an append.
    EXPECT_EQ(utf16Replace("a😀b", 1, 2, "星"), "a星b");
    EXPECT_EQ(utf16Replace("ab", 2, 0, "c"), "abc");
    EXPECT_EQ(utf16Replace("ab", 9, 9, "c"), "abc");
    EXPECT_EQ(utf16Replace("星币", 0, 1, ""), "币");
}

TEST(TextTrim, ThreeSetsTrimOnlyTheirOwnCharacters)
{
    struct Case {
        std::string text, whitespace, whitespaceAndNewlines, spacesAndTabs;
    };
    // In the second row the outer newline stops the two narrower sets, so the space behind it
    // stays as well.
    const Case cases[] = {
        {" \tab c\t ", "ab c", "ab c", "ab c"},
        {"\n 主播 \r\n", "\n 主播 \r\n", "主播", "\n 主播 \r\n"},
        {"\u3000你好\u00a0", "你好", "你好", "\u3000你好\u00a0"},
        {"  ", "", "", ""},
        {"", "", "", ""},
        {"\u2028x\u2029", "\u2028x\u2029", "x", "\u2028x\u2029"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimWhitespace(c.text), c.whitespace) << c.text;
        EXPECT_EQ(trimWhitespaceAndNewlines(c.text), c.whitespaceAndNewlines) << c.text;
        EXPECT_EQ(trimSpacesAndTabs(c.text), c.spacesAndTabs) << c.text;
    }
}
