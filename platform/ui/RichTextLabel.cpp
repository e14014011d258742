/*
 * Lays out and paints parsed paragraphs with Pango, one layout for each, stacked from the top.
 * stackParagraphs does the stacking for both jobs: measuring passes no callback, drawing passes
 * one that paints, so measured height and painted text agree at the same width. setText parses
 * once and keeps the result, while layouts are built anew for each measurement or drawing.
 */
#include "platform/ui/RichTextLabel.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIGraphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lumora {

namespace richtext_detail {

guint16 channel(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

// Lays out one paragraph at the width and hands the layout to `use`.
void withParagraphLayout(const RichTextParagraph& paragraph, CGFloat width,
                         const std::function<void(PangoLayout*)>& use)
{
    PangoLayout* layout = pango_layout_new(TextLayout::sharedContext());
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& run : paragraph.runs) {
        // Pango attributes cover byte ranges of the UTF-8 text, end excluded: runs "ab" and "é"
        // get 0 to 2 and 2 to 4.
        const auto start = static_cast<guint>(text.size());
        text += run.text;
        const auto end = static_cast<guint>(text.size());
        auto add = [&](PangoAttribute* attribute) {
            attribute->start_index = start;
            attribute->end_index = end;
            // The list takes ownership of the attribute, so nothing frees it here.
            pango_attr_list_insert(attributes, attribute);
        };
        add(pango_attr_family_new(UIFont::kSystemFamily));
        add(pango_attr_size_new_absolute(static_cast<int>(run.style.fontSize * PANGO_SCALE)));
        add(pango_attr_foreground_new(channel(run.style.color.red()), channel(run.style.color.green()),
                                      channel(run.style.color.blue())));
        add(pango_attr_foreground_alpha_new(channel(run.style.color.alpha())));
        add(pango_attr_line_height_new(run.style.lineHeight));
    }
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    // Pango reads -1 as no wrapping, so a width of 0 or less leaves lines broken only at line
    // breaks in the text.
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    use(layout);
    g_object_unref(layout);
}

double layoutHeight(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.height / double(PANGO_SCALE);
}

// Calls `each` with every paragraph's layout and its top; gives the total height.
double stackParagraphs(const std::vector<RichTextParagraph>& paragraphs, CGFloat width,
                       const std::function<void(PangoLayout*, double top)>& each)
{
    double y = 0;
    for (const auto& paragraph : paragraphs) {
        // Margins of neighbours add up. Two paragraphs 18 high with margin 10 start at 10 and 48
        // and need 76 in all.
        y += paragraph.margin;
        withParagraphLayout(paragraph, width, [&](PangoLayout* layout) {
            if (each)
                each(layout, y);
            y += layoutHeight(layout);
        });
        y += paragraph.margin;
    }
    return y;
}

} // namespace richtext_detail

RichTextLabel::RichTextLabel(const CGRect& frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
}

void RichTextLabel::setText(const std::string& markup)
{
    m_markup = markup;
    m_paragraphs = parseRichTextMarkup(markup, m_base);
    setNeedsDisplay();
}

void RichTextLabel::setBaseStyle(const RichTextStyle& style)
{
    m_base = style;
    // Runs carry finished styles, so a new base takes effect only by parsing the markup again.
    setText(m_markup);
}

CGSize RichTextLabel::optimumSize() const
{
    const CGFloat width = bounds().width();
    // The small subtraction keeps rounding noise from costing a point: 36.0000001 gives 36, 36.2
    // gives 37.
    return {width, std::ceil(richtext_detail::stackParagraphs(m_paragraphs, width, {}) - 1e-6)};
}

CGFloat RichTextLabel::heightForMarkup(const std::string& markup, CGFloat width, const RichTextStyle& base)
{
    return std::ceil(richtext_detail::stackParagraphs(parseRichTextMarkup(markup, base), width, {}) - 1e-6);
}

void RichTextLabel::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || m_paragraphs.empty())
        return;
    const CGRect b = bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.width(), b.height());
    // Paragraphs taller than the label are cut at its bounds; the save and restore keep this clip
    // from later drawing.
    cairo_clip(cr);
    richtext_detail::stackParagraphs(m_paragraphs, b.width(), [&](PangoLayout* layout, double top) {
        cairo_move_to(cr, b.origin.x, b.origin.y + top);
        pango_cairo_show_layout(cr, layout);
    });
    cairo_restore(cr);
}

} // namespace lumora
