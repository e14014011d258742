/*
 * Checks how message markup is parsed into paragraphs of styled runs, then measured and drawn by
 * the label. The parser tests compare texts and styles and cover broken markup and extreme values.
 * The height tests compare results with each other or with loose limits, since exact glyph sizes
 * depend on the installed fonts. The drawing test renders a label and counts pixels near each
 * run's colour.
 */
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cairo.h>

using namespace lumora;

namespace {

constexpr UIColor kGreen = UIColor::rgb255(0xaa, 0xcf, 0x53);
constexpr UIColor kGrey = UIColor::rgb255(0x42, 0x42, 0x42);

// A board entry with a user link, as the message boards hand it to the label.
const char* kEntry = "<p style = margin:0px ><font style=line-height:1.1; size=12 color=#424242>"
                     "<font size=12 color=#aacf53>小明</font>: 你好 &amp; 再见</font></p>";

TEST(RichText, NestedFontsBecomeStyledRuns)
{
    const auto paragraphs = parseRichTextMarkup(kEntry);
    ASSERT_EQ(paragraphs.size(), 1u);
    const auto& runs = paragraphs[0].runs;
    // The inner font covers the name alone; after its closing tag the outer grey applies again,
    // which makes the second run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "小明");
    EXPECT_EQ(runs[0].style.color, kGreen);
    EXPECT_EQ(runs[0].style.fontSize, 12);
    EXPECT_DOUBLE_EQ(runs[0].style.lineHeight, 1.1); // inherited from the outer font
    EXPECT_EQ(runs[1].text, ": 你好 & 再见");
    EXPECT_EQ(runs[1].style.color, kGrey);
    EXPECT_EQ(paragraphs[0].margin, 0);
}

TEST(RichText, MalformedMarkupReadsAsText)
{
    struct Case {
        const char* markup;
        const char* shown;
    };
    // Broken input must lose no readable text: an unfinished tag or unknown entity is shown as
    // typed. Code point 0, 0x110000 (one past the last in Unicode) and a lone lead byte each
    // become U+FFFD, and the "(" after that byte survives.
    const Case cases[] = {
        {"a < b and c > d", "a < b and c > d"},
        {"<font size=12 color=#424242>unfinished", "unfinished"},
        {"text <font size=12 color='#aacf53", "text <font size=12 color='#aacf53"},
        {"</font></p>stray closers", "stray closers"},
        {"<b>bold</b> and <a href='x'>link</a>", "bold and link"},
        {"&bogus; &#0; &#x110000; &lt;", "&bogus; \xEF\xBF\xBD \xEF\xBF\xBD <"},
        {"bad \xC3( byte", "bad \xEF\xBF\xBD( byte"},
        {"<p>one</p><p>two<br>three</p>", "one\ntwo\nthree"},
        {"<font size=abc color=#zzzzzz style=line-height:x>plain</font>", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto paragraphs = parseRichTextMarkup(c.markup);
        EXPECT_EQ(richTextPlainText(paragraphs), c.shown);
    }
    // The table above compares plain text, which says nothing about style, so this markup is
    // parsed once more.
    const auto badValues = parseRichTextMarkup("<font size=abc color=#zzzzzz style=line-height:x>plain</font>");
    EXPECT_EQ(badValues.at(0).runs.at(0).style, RichTextStyle{}) << "bad attribute values keep the base style";
}

TEST(RichText, ValuesAndNestingAreBounded)
{
    std::string deep;
    // Sizes run from 1 to 300, so many of the nested tags ask for more than the ceiling of 200.
    // The depth of 10000 tests that nesting does not exhaust the parser.
    for (int i = 0; i < 10000; ++i)
        deep += "<font size=" + std::to_string(1 + i % 300) + ">";
    deep += "x";
    for (int i = 0; i < 10000; ++i)
        deep += "</font>";
    deep += "<font size=1e308 style=line-height:-5>y</font>";
    const auto paragraphs = parseRichTextMarkup(deep);
    ASSERT_EQ(paragraphs.size(), 1u);
    ASSERT_EQ(paragraphs[0].runs.size(), 2u);
    // The innermost tag asks for 1 + 9999 % 300 = 100, but just the ceiling is checked, which
    // leaves room for a parser that stops nesting earlier.
    EXPECT_LE(paragraphs[0].runs[0].style.fontSize, 200);
    EXPECT_EQ(paragraphs[0].runs[1].style.fontSize, 200);
    // Out-of-range values are clamped rather than dropped: 1e308 becomes 200 and -5 becomes 0.5.
    EXPECT_EQ(paragraphs[0].runs[1].style.lineHeight, 0.5);
    EXPECT_EQ(paragraphs[0].runs[1].text, "y");
}

TEST(RichText, HeightGrowsWithWrappedLinesAndLineHeight)
{
    const std::string line = "<font size=12>短</font>";
    const std::string wrapped = "<font size=12>" + std::string(40, 'w') + " 这是一段会在两百点宽度里换行的较长的留言内容</font>";
    const CGFloat one = RichTextLabel::heightForMarkup(line, 200);
    const CGFloat many = RichTextLabel::heightForMarkup(wrapped, 200);
    EXPECT_GT(one, 10);
    EXPECT_LT(one, 25);
    EXPECT_GE(many, 2 * one);
    EXPECT_GT(RichTextLabel::heightForMarkup("<font size=12 style=line-height:2>短</font>", 200), one);
    EXPECT_EQ(RichTextLabel::heightForMarkup("", 200), 0);

    RichTextLabel label(CGRectMake(0, 0, 200, 500));
    label.setText(wrapped);
    // The label's own measurement must agree with the static one, and it reports the height of the
    // text, not the frame's 500.
    EXPECT_EQ(label.optimumSize(), (CGSize{200, many}));
}

// Counts pixels close to the colour in the image.
int pixelsNear(UIImage& image, UIColor colour)
{
    cairo_surface_t* s = image.surface();
    // Cairo may still hold back drawing, so it must be flushed before the bytes are read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // A row can be padded beyond width * 4 bytes, so rows are stepped by the stride.
    const int stride = cairo_image_surface_get_stride(s);
    int found = 0;
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
            const unsigned char* px = data + y * stride + x * 4; // BGRA
            // Each channel may differ by less than 12 of 255. Blended glyph edges fall outside
            // that, so it is mostly the solid inside of strokes that counts.
            found += std::abs(px[2] - colour.red() * 255) < 12 && std::abs(px[1] - colour.green() * 255) < 12 &&
                     std::abs(px[0] - colour.blue() * 255) < 12;
        }
    return found;
}

TEST(RichText, DrawsEachRunInItsColour)
{
    auto label = std::make_shared<RichTextLabel>(CGRectMake(0, 0, 200, 40));
    label->setBackgroundColor(UIColor::whiteColor());
    label->setText(kEntry);
    // Scale 2 gives four pixels per square point, so thin strokes have enough solid pixels to pass
    // the count of 20.
    auto shot = ViewRenderer::render(*label, 2);
    EXPECT_GT(pixelsNear(*shot, kGreen), 20);
    EXPECT_GT(pixelsNear(*shot, kGrey), 20);
}

} // namespace
