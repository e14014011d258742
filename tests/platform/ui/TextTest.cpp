/*
 * Checks text measurement, and the label that relies on it, by numbers and by pixels. Measurements
 * are compared with line heights, with each other and with what a label reports for the same font
 * and constraint. Drawing is checked by rendering a label on a white parent and counting the
 * pixels that are no longer white.
 */
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A zero width or height in the constraint means no limit in that direction, and zero lines means
// any number of lines.
TextLayout::Style style(CGFloat size, CGSize constraint = {}, int lines = 0,
                        NSLineBreakMode mode = NSLineBreakByWordWrapping)
{
    return {UIFont::systemFontOfSize(size), constraint, lines, mode};
}

TEST(Text, MeasurementIsPositiveWholeAndGrowsWithTheText)
{
    CGSize one = TextLayout::measure("正在载入...", style(14));
    CGSize two = TextLayout::measure("正在载入...正在载入...", style(14));
    EXPECT_GT(one.width, 50);
    EXPECT_EQ(one.width, std::ceil(one.width));
    EXPECT_EQ(one.height, two.height);
    // Widths are rounded up to whole points, so twice the text may differ slightly from twice the
    // width.
    EXPECT_NEAR(two.width, 2 * one.width, 2);
    EXPECT_EQ(TextLayout::measure("", style(14)), CGSize{});
    EXPECT_GT(TextLayout::measure("Ag", {UIFont::boldSystemFontOfSize(14), {}}).width,
              TextLayout::measure("Ag", style(14)).width - 1);
}

TEST(Text, WrappingLinesAndHeightLimits)
{
    const std::string text = "这是一段很长的中文文字，用来检查换行是否按照给定的宽度进行。";
    CGFloat line = UIFont::systemFontOfSize(13).lineHeight();
    struct Case {
        const char* name;
        TextLayout::Style style;
        int expectedLines;
    };
    // An expected count of 0 means more than three lines. The extra point in the three-line case
    // keeps rounding from costing a line, and a height of half a line shows that at least one line
    // is kept.
    const Case cases[] = {
        {"unbounded", style(13), 1},
        {"wrapped at 100", style(13, {100, 0}), 0},  // several: computed below
        {"two lines at most", style(13, {100, 0}, 2), 2},
        {"height for three lines", style(13, {100, 3 * line + 1}), 3},
        {"height below one line still shows one", style(13, {100, line / 2}), 1},
        {"single line truncated", style(13, {100, 0}, 1, NSLineBreakByTruncatingTail), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGSize s = TextLayout::measure(text, c.style);
        if (c.style.constraint.width > 0) {
            EXPECT_LE(s.width, c.style.constraint.width);
        }
        // Turns the measured height back into a line count; rounding to the nearest absorbs
        // fractions of a point.
        int lines = int(std::lround(s.height / line));
        if (c.expectedLines > 0)
            EXPECT_EQ(lines, c.expectedLines);
        else
            EXPECT_GT(lines, 3);
    }
}

TEST(Text, LabelSizeToFitAgreesWithTheMeasurer)
{
    auto label = std::make_shared<UILabel>(CGRectMake(5, 6, 10, 10));
    label->setFont(UIFont::systemFontOfSize(18));
    label->setText("我的关注 Follow");
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin, CGPointMake(5, 6));
    EXPECT_EQ(label->bounds().size, TextLayout::measure("我的关注 Follow", style(18)));

    // Lifts the line limit so the label may wrap; its answer must then match the measurer given
    // the same width of 80.
    label->setNumberOfLines(0);
    label->setText("我的关注 我的关注 我的关注 我的关注 我的关注");
    CGSize wrapped = label->sizeThatFits({80, 0});
    EXPECT_LE(wrapped.width, 80);
    EXPECT_EQ(wrapped, TextLayout::measure(label->text(), style(18, {80, 0})));
}

TEST(Text, ALineLongerThanItsLabelIsCutAtTheLabelsEdge)
{
    for (NSLineBreakMode mode : {NSLineBreakByClipping, NSLineBreakByWordWrapping, NSLineBreakByTruncatingTail}) {
        // The parent is wider than the label, so ink drawn past x 40 would show on white instead
        // of being lost at the picture's edge.
        auto back = std::make_shared<UIView>(CGRectMake(0, 0, 100, 20));
        back->setBackgroundColor(UIColor::whiteColor());
        auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 40, 20));
        label->setLineBreakMode(mode);
        label->setText("一段比标签长得多的文字");
        back->addSubview(label);
        // At scale 1 a pixel is a point, so the loops below can use the label's own coordinates.
        auto shot = ViewRenderer::render(*back, 1);
        int inked = 0, beyond = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 100; ++x) {
                bool ink = shot->pixelAt(x, y) != 0xFFFFFFFFu;
                (x < 40 ? inked : beyond) += ink;
            }
        }
        SCOPED_TRACE(int(mode));
        EXPECT_GT(inked, 0);
        EXPECT_EQ(beyond, 0);
    }
}

// The underline runs under the glyphs, in the row between the text and the label's bottom edge
// where plain text leaves no ink.
TEST(Text, AnUnderlinedLabelInksTheRowBelowItsText)
{
    // Returns the largest number of inked pixels found in a single row from y 17 down. An
    // underline fills one row almost completely, while the lower parts of glyphs leave gaps.
    auto inkBelowText = [](bool underlined) {
        auto back = std::make_shared<UIView>(CGRectMake(0, 0, 120, 30));
        back->setBackgroundColor(UIColor::whiteColor());
        auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 120, 30));
        label->setFont(UIFont::systemFontOfSize(18));
        label->setText("送一个～～");
        label->setUnderlined(underlined);
        back->addSubview(label);
        auto shot = ViewRenderer::render(*back, 1);
        // Ink per row; the underline is a full row of ink a little below the text's centre.
        int widest = 0;
        for (int y = 17; y < 30; ++y) {
            int inked = 0;
            for (int x = 0; x < 120; ++x)
                inked += shot->pixelAt(x, y) != 0xFFFFFFFFu;
            widest = std::max(widest, inked);
        }
        return widest;
    };
    // Five full-width characters at 18 pt span about 90 pt, so a continuous line passes 80 while
    // plain glyphs stay below 60.
    EXPECT_LT(inkBelowText(false), 60);
    EXPECT_GT(inkBelowText(true), 80);
}

} // namespace
