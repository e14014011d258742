/*
 * Draws a still wheel of spokes whose opacity rises around the circle, and ties the view's
 * visibility to an animating flag. Starting, stopping and changing the hiding rule all end in
 * updateHidden, while the style picks the size and the shade.
 */
#include "platform/ui/UIActivityIndicatorView.h"

#include "platform/ui/UIGraphics.h"

#include <cairo.h>

#include <cmath>

namespace lumora {

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : m_style(style)
{
    setFrame({{}, sizeThatFits({})});
    // The spinner takes no touches itself.
    setUserInteractionEnabled(false);
    updateHidden();
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void UIActivityIndicatorView::startAnimating()
{
    m_animating = true;
    updateHidden();
}

void UIActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    updateHidden();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    updateHidden();
}

void UIActivityIndicatorView::updateHidden()
{
    if (m_hidesWhenStopped)
        setHidden(!m_animating);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const
{
    return m_style == UIActivityIndicatorViewStyleWhiteLarge ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    CGRect b = bounds();
    // The shorter side sets the radius, so the wheel stays round in an oblong frame; at 20 points
    // the radius is 10 and the spokes run from 5 to 9.
    double radius = std::min(b.width(), b.height()) / 2;
    double shade = m_style == UIActivityIndicatorViewStyleGray ? 0.45 : 1.0;
    // Saving and restoring keeps the moved origin and line settings from leaking into later
    // drawing.
    cairo_save(cr);
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_width(cr, radius * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        double angle = i * M_PI / 6;
        // Opacity climbs from 0.25 at the first spoke to 1.0 at the last, i = 11.
        cairo_set_source_rgba(cr, shade, shade, shade, 0.25 + 0.75 * i / 11.0);
        cairo_move_to(cr, std::cos(angle) * radius * 0.5, std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, std::cos(angle) * radius * 0.9, std::sin(angle) * radius * 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace lumora
