/*
 * Lets the base label draw its text, then measures each line in the same font and strokes a
 * one-point rule beneath it.
 */
#include "home/UnderlinedLabel.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIGraphics.h"

#include <cairo.h>

#include <sstream>
#include <vector>

using namespace lumora;

void UnderlinedLabel::drawRect(const CGRect& rect)
{
    UILabel::drawRect(rect);
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || text().empty())
        return;
    const CGRect b = bounds();
    TextLayout::Style style;
    style.font = font();
    style.constraint = CGSizeMake(b.size.width, 0);
    std::vector<CGSize> lines;
    std::istringstream text(this->text());
    CGFloat total = 0;
    for (std::string line; std::getline(text, line);) {
        // An empty line is measured as a space, so that it still takes up height and the rules
        // below it stay level with their text.
        lines.push_back(TextLayout::measure(line.empty() ? " " : line, style));
        total += lines.back().height;
    }
    const UIColor colour = textColor();
    cairo_set_source_rgba(cr, colour.red(), colour.green(), colour.blue(), colour.alpha());
    cairo_set_line_width(cr, 1);
    // The block is centred: two lines of 16 in a height of 60 start at y 14, which puts the rules
    // at 28.5 and 44.5.
    CGFloat y = b.origin.y + (b.size.height - total) / 2;
    for (const CGSize& line : lines) {
        y += line.height;
        const CGFloat x = b.origin.x + (b.size.width - line.width) / 2;
        cairo_move_to(cr, x, y - 1.5);
        cairo_line_to(cr, x + line.width, y - 1.5);
        cairo_stroke(cr);
    }
}
