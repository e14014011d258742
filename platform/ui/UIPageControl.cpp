/*
 * Draws a centred row of dots and turns a tap into a step of one page. Both setters keep
 * m_currentPage within the page count, and the touch handler relies on that to notice a tap that
 * leads nowhere.
 */
#include "platform/ui/UIPageControl.h"

#include "platform/ui/UIGraphics.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cairo.h>
#include <numbers>

namespace lumora {

namespace {

constexpr double kDot = 7;
constexpr double kSpacing = 9;

} // namespace

void UIPageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // Clamps the current page again: on page 4 of 5, a cut to 3 pages moves it to page 2. With no
    // pages it is 0.
    setCurrentPage(m_currentPage);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    setNeedsDisplay();
}

void UIPageControl::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    const bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    const bool forward = inside && touches.front()->locationInView(this).x >= bounds().midX();
    UIControl::touchesEnded(touches, event);
    if (!inside || !isEnabled())
        return;
    const int before = m_currentPage;
    setCurrentPage(m_currentPage + (forward ? 1 : -1));
    // A tap past the first or last page is clamped back and sends nothing.
    if (m_currentPage != before)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIPageControl::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || m_numberOfPages < 1)
        return;
    const double width = m_numberOfPages * kDot + (m_numberOfPages - 1) * kSpacing;
    // Centre of the first dot. Three pages are 3 * 7 + 2 * 9 = 39 wide, so around a middle of 160
    // the dots sit at 144, 160 and 176.
    double x = bounds().midX() - width / 2 + kDot / 2;
    for (int page = 0; page < m_numberOfPages; ++page, x += kDot + kSpacing) {
        // Grey shows on light and dark boards alike.
        const double grey = page == m_currentPage ? 0.35 : 0.75;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_arc(cr, x, bounds().midY(), kDot / 2, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

} // namespace lumora
