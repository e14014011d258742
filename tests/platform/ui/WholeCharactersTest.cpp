#include "platform/ui/WholeCharacters.h"

#include <gtest/gtest.h>

namespace {

using lumora::utf16PrefixOfWholeCharacters;

// Cuts that would land inside a character move back to its start.
TEST(WholeCharactersTest, CutsNeverSplitACharacter)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 8 units, one character
    const std::string thumbsUp = "\U0001F44D\U0001F3FD";                      // skin-toned, 4 units
    const std::string flag = "\U0001F1E8\U0001F1F3";                           // 4 units
    const std::string accented = "e\u0301";                                     // 2 units
    struct Case {
        std::string text;
        size_t units;
        std::string kept;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 10, "abc"},
        {"ab\U0001F600", 3, "ab"},          // inside a surrogate pair
        {"ab\U0001F600", 4, "ab\U0001F600"},
        {"a" + family, 5, "a"},             // inside a joined sequence
        {"a" + family + "b", 9, "a" + family},
        {"a" + thumbsUp, 3, "a"},           // between the emoji and its skin tone
        {"a" + flag, 3, "a"},               // between the two halves of a flag
        {"中" + accented, 2, "中"},          // between a letter and its accent
        {"中文举报", 2, "中文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf16PrefixOfWholeCharacters(c.text, c.units), c.kept);
    }
}

TEST(WholeCharactersTest, APrefixKeepsEmojiSequencesWhole)
{
    struct Case {
        std::string text;
        size_t units;
        std::string expected;
    };
    const Case cases[] = {
        {"ab", 5, "ab"},
        {"a😀", 2, "a"},                                                // a surrogate pair
        {"a👍🏽", 3, "a"},                                              // the skin tone stays with its hand
        {"a❤️b", 2, "a"},                                               // the variation selector stays too
        {"a👨‍👩x", 4, "a"},                                              // cut after the joiner
        {"a👨‍👩x", 3, "a"},                                              // cut before the joiner
        {"a👨‍👩x", 6, "a👨‍👩"},                                          // the whole family fits
        {"1\xE2\x83\xA3" "2", 1, ""},                                                 // a keycap
        {"e\xCC\x81!", 1, ""},                                         // a combining accent
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16PrefixOfWholeCharacters(c.text, c.units), c.expected) << c.text << " " << c.units;
}

} // namespace
