/*
 * Checks how a text is split into runs of plain text and emoji codes, and how such codes are
 * counted. A code counts only if one of the tables holds it; anything else in brackets stays
 * ordinary text.
 */
#include "shell/ui/RichTextParse.h"

#include <gtest/gtest.h>

namespace {

// Codes of the bundle's tables: "[微笑]" and "[大笑]" are normal emojis, "[皇冠]" a VIP one;
// "[不存在]" is in neither.
RichTextInfo text(const char* t) { return {false, t}; }
RichTextInfo picture(const char* t) { return {true, t}; }

struct SplitCase {
    const char* input;
    std::vector<RichTextInfo> pieces;
};

// Names each case by its text, so test names stay the same from run to run.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.input;
}

class RichTextSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(RichTextSplit, GivesTheTextRunsAndKnownCodesInOrder)
{
    // The list starts with a piece of its own, to show that analyzeText appends and does not clear
    // what the caller already has.
    std::vector<RichTextInfo> pieces{text("kept")};
    RichTextParse::analyzeText(GetParam().input, pieces);
    std::vector<RichTextInfo> expected{text("kept")};
    expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
    EXPECT_EQ(pieces, expected);
}

// Each run loses its outer spaces and tabs, and a run left empty gives no piece. An unknown code
// does not split its run. A new "[" starts the code afresh, so "[[微笑]" gives "[" and the picture,
// while "[微[笑]" stays whole because "[笑]" is in no table.
INSTANTIATE_TEST_SUITE_P(Texts, RichTextSplit, testing::Values(
    SplitCase{"a [微笑] b", {text("a"), picture("[微笑]"), text("b")}},
    SplitCase{"a [不存在] b", {text("a [不存在] b")}},
    SplitCase{"[皇冠]", {picture("[皇冠]")}},
    SplitCase{"[微笑][大笑]", {picture("[微笑]"), picture("[大笑]")}},
    SplitCase{"[[微笑]", {text("["), picture("[微笑]")}},
    SplitCase{"[微[笑]", {text("[微[笑]")}},
    SplitCase{"[微笑]]", {picture("[微笑]"), text("]")}},
    SplitCase{"xy[ab", {text("xy[ab")}},
    SplitCase{"[微笑", {text("[微笑")}},
    SplitCase{"end[", {text("end[")}},
    SplitCase{"\t你好 世界 ", {text("你好 世界")}},
    SplitCase{"😀[微笑]😀 ", {text("😀"), picture("[微笑]"), text("😀")}},
    SplitCase{" \t ", {}},
    SplitCase{"", {}}));

TEST(RichTextParse, CountsOnlyCodesThatATableHolds)
{
    EXPECT_EQ(RichTextParse::caculateEmojiCountFromText(""), 0);
    EXPECT_EQ(RichTextParse::caculateEmojiCountFromText("no codes here"), 0);
    // The normal and the VIP code make 2; the unknown code and the one without its closing bracket
    // add nothing.
    EXPECT_EQ(RichTextParse::caculateEmojiCountFromText("[微笑]x[皇冠][不存在][大笑"), 2);
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "[微笑]";
    EXPECT_EQ(RichTextParse::caculateEmojiCountFromText(twelve), 12);
}

} // namespace
