/*
 * Lays text out with Pango, works out which lines the style lets through, and paints them with
 * cairo. update does the work and stores the size, line count and clip flag that size and draw
 * read, so it must run before them. The static measuring functions use layouts private to their
 * thread and leave other instances alone. Pango counts in fractions of a point, so lengths are
 * multiplied by PANGO_SCALE going in and divided by it coming out.
 */
#include "platform/ui/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace lumora {

// One context per thread with fixed options: no hinting of metrics, so widths do not depend on
// the scale the text is drawn at.
PangoContext* TextLayout::sharedContext()
{
    thread_local PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        // At 72 dots per inch a point equals one unit, so a font description sized in points
        // matches the absolute sizes that describe sets.
        pango_cairo_context_set_resolution(c, 72);
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

namespace {

// The caller owns the result and has to free it. A negative point size is treated as 0.
PangoFontDescription* describe(const UIFont& font)
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.familyName().c_str());
    pango_font_description_set_absolute_size(d, std::max(font.pointSize(), 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return d;
}

bool truncates(NSLineBreakMode mode)
{
    return mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingTail ||
           mode == NSLineBreakByTruncatingMiddle;
}

PangoEllipsizeMode ellipsis(NSLineBreakMode mode)
{
    switch (mode) {
    case NSLineBreakByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case NSLineBreakByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakByTruncatingTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

} // namespace

TextLayout::TextLayout() : m_layout(pango_layout_new(sharedContext())) {}

TextLayout::~TextLayout()
{
    g_object_unref(m_layout);
}

void TextLayout::update(const std::string& text, const Style& style)
{
    // The flag makes the first call lay out even if text and style equal the members' defaults,
    // which would otherwise pass for work already done.
    if (m_laidOut && text == m_text && style == m_style)
        return;
    m_text = text;
    m_style = style;
    m_laidOut = true;

    PangoFontDescription* d = describe(style.font);
    pango_layout_set_font_description(m_layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(m_layout, text.data(), static_cast<int>(text.size()));
    PangoAttrList* attributes = pango_attr_list_new();
    if (style.underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(m_layout, attributes);
    // The layout holds its own reference to the list, so this one can be dropped.
    pango_attr_list_unref(attributes);

    const bool oneLine = style.numberOfLines == 1;
    const CGFloat width = style.constraint.width;
    // A single line never wraps; it is cut by the ellipsis or clipped.
    pango_layout_set_width(m_layout, width > 0 && (!oneLine || truncates(style.lineBreakMode))
                                         ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(m_layout, style.lineBreakMode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR
                                                                                     : PANGO_WRAP_WORD_CHAR);
    // An ellipsis needs a last line: without a line count or a height, the text just wraps.
    bool limited = oneLine || style.numberOfLines > 1 || style.constraint.height > 0;
    pango_layout_set_ellipsize(m_layout, limited ? ellipsis(style.lineBreakMode) : PANGO_ELLIPSIZE_NONE);
    // A negative height is a number of lines and a positive one a length, so a limit of 3 becomes
    // -3. Pango applies the count to each paragraph and only when it ellipsizes; the loop below
    // enforces the limit on the text as a whole.
    if (oneLine)
        pango_layout_set_height(m_layout, -1);
    else if (style.numberOfLines > 1)
        pango_layout_set_height(m_layout, -style.numberOfLines);
    else if (style.constraint.height > 0)
        pango_layout_set_height(m_layout, static_cast<int>(style.constraint.height * PANGO_SCALE));
    else
        pango_layout_set_height(m_layout, -1);
    PangoAlignment align = style.alignment == NSTextAlignmentCenter ? PANGO_ALIGN_CENTER
                         : style.alignment == NSTextAlignmentRight  ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(m_layout, align);

    // Without an ellipsis, keep the whole lines that fit the line count and the height (at least one).
    int lines = pango_layout_get_line_count(m_layout);
    int shown = 0;
    double height = 0, lineWidth = 0;
    PangoLayoutIter* it = pango_layout_get_iter(m_layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        double h = logical.height / double(PANGO_SCALE);
        bool overCount = style.numberOfLines > 0 && shown >= style.numberOfLines;
        bool overHeight = style.constraint.height > 0 && shown > 0 && height + h > style.constraint.height + 0.01;
        if (overCount || overHeight)
            break;
        height += h;
        lineWidth = std::max(lineWidth, logical.width / double(PANGO_SCALE));
        ++shown;
    } while (shown < lines && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Pango gives an empty text one line of the font's height; here it counts as no lines and no
    // size.
    m_linesShown = text.empty() ? 0 : shown;
    if (text.empty())
        height = lineWidth = 0;
    // Lines left out, or a line longer than the width, are cut off where the text ends.
    m_clipped = shown < lines || (width > 0 && lineWidth > width + 0.01);
    if (width > 0)
        lineWidth = std::min(lineWidth, width);
    // The tiny subtraction stops rounding noise from adding a point: 20.0000001 stays 20, while
    // 20.2 becomes 21.
    m_size = {std::ceil(lineWidth - 1e-6), std::ceil(height - 1e-6)};
}

void TextLayout::draw(cairo_t* cr, CGPoint origin, const UIColor& color) const
{
    if (m_linesShown == 0 || color.isClear())
        return;
    cairo_save(cr);
    // An unwrapped layout has no width of its own: align it within the constraint here.
    double dx = 0;
    // A constraint of 100 around text 60 wide leaves a slack of 40, which shifts centred text by
    // 20 and right-aligned text by 40. A layout with a width is aligned by Pango itself.
    if (pango_layout_get_width(m_layout) < 0 && m_style.constraint.width > 0) {
        double slack = m_style.constraint.width - m_size.width;
        dx = m_style.alignment == NSTextAlignmentCenter ? slack / 2 : m_style.alignment == NSTextAlignmentRight ? slack : 0;
    }
    // Pango paints every line of the layout, so the clip is what hides those beyond the counted
    // height. cairo_restore lifts it again.
    if (m_clipped) {
        double w = m_style.constraint.width > 0 ? m_style.constraint.width : m_size.width;
        cairo_rectangle(cr, origin.x, origin.y, w, m_size.height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_move_to(cr, origin.x + dx, origin.y);
    pango_cairo_show_layout(cr, m_layout);
    cairo_restore(cr);
}

CGSize TextLayout::measure(const std::string& text, const Style& style)
{
    // Reused between calls, so asking again about the same text and style costs no new layout.
    thread_local TextLayout layout;
    layout.update(text, style);
    return layout.size();
}

size_t TextLayout::charactersOfLastLine() const
{
    const PangoLayoutLine* last = pango_layout_get_line_readonly(m_layout, pango_layout_get_line_count(m_layout) - 1);
    // Pango's line positions are in bytes, hence the UTF-8 count. It counts code points, so an
    // emoji built from several is not taken for a lone character.
    return last ? g_utf8_strlen(m_text.data() + last->start_index, last->length) : 0;
}

CGFloat TextLayout::widthLeavingNoLoneCharacter(const std::string& text, const Style& style)
{
    thread_local TextLayout layout;
    layout.update(text, style);
    const int lines = layout.m_linesShown;
    CGFloat fits = style.constraint.width;
    // The width stays as given when it is unbounded, the text has fewer than two lines, something
    // is cut off, or the last line holds more than one character.
    if (fits <= 0 || lines < 2 || !layout.showsWhole() || layout.charactersOfLastLine() != 1)
        return fits;
    // In whole points, between a width too narrow for the lines and one they fit.
    Style narrower = style;
    CGFloat tooNarrow = 0;
    // Halves the gap while fits remains a width that shows the whole text in the same number of
    // lines. If 70 is the narrowest such width below 100, the tries are 50, 75, 62, 68, 71, 69 and
    // 70, and the loop ends with tooNarrow at 69.
    while (fits - tooNarrow > 1) {
        narrower.constraint.width = std::floor((fits + tooNarrow) / 2);
        layout.update(text, narrower);
        (layout.m_linesShown == lines && layout.showsWhole() ? fits : tooNarrow) = narrower.constraint.width;
    }
    return fits;
}

} // namespace lumora
