#pragma once
#include "platform/ui/UIColor.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The style of a stretch of rich text: point size, colour, and line height as a multiple of
// the font's own.
struct RichTextStyle {
    double fontSize = 15;
    UIColor color = UIColor::blackColor();
    double lineHeight = 1.0;
    bool operator==(const RichTextStyle&) const = default;
};

struct RichTextRun {
    std::string text; // valid UTF-8, no markup
    RichTextStyle style;
    bool operator==(const RichTextRun&) const = default;
};

// One paragraph: its runs in order and the space kept above and below it, in points.
struct RichTextParagraph {
    std::vector<RichTextRun> runs;
    double margin = 0;
    bool operator==(const RichTextParagraph&) const = default;
};

// Reads the small HTML-like markup that rich-text labels show: <p> paragraphs (style
// "margin:<n>px"), nested <font> (size=<points>, color=#rrggbb or #rgb, style
// "line-height:<factor>"), <br>, and the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and
// numeric ones. Attribute values may be quoted or bare; a bare style value runs to the next
// blank. Any other tag is dropped and its content kept; a closing tag without its opening one
// is ignored; a "<" that opens no tag, and anything after an unfinished tag, is plain text.
// Bytes that are not UTF-8 become U+FFFD. Runs of the same style are joined; empty runs and
// empty paragraphs are left out. Values are bounded: sizes 1 to 200, line heights 0.5 to 5,
// margins 0 to 200, and nesting deeper than 64 styles reuses the innermost.
std::vector<RichTextParagraph> parseRichTextMarkup(std::string_view markup, const RichTextStyle& base = {});

// The text that the paragraphs show, one line per paragraph.
std::string richTextPlainText(const std::vector<RichTextParagraph>& paragraphs);

} // namespace lumora
