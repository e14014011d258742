/*
 * Turns a scroll view's bounds, content size and insets into frames for two bar views. show works
 * out both axes through spanFor and hands the results to place, which creates a bar on first need,
 * then adds, raises or removes it. The frames follow the bounds' origin, so show has to run again
 * after a scroll for the bars to stay at the visible edge. hide detaches the bars but keeps the
 * views for the next show.
 */
#include "platform/ui/ScrollIndicators.h"

#include "platform/ui/UIScrollView.h"

#include <algorithm>

namespace lumora {

namespace {

// Where a bar lies along one axis: its start and length within the visible span, shortened by
// how far the content is pulled past either end.
struct Span {
    CGFloat start, length;
};

Span spanFor(CGFloat offset, CGFloat visible, CGFloat content, CGFloat leadInset, CGFloat trailInset)
{
    // With 400 visible of 1000, no insets and an offset of 300, the track is 396, the length 158.4
    // and the progress 0.5, so the bar starts at 2 + 0.5 * 237.6 = 120.8.
    CGFloat track = std::max<CGFloat>(0, visible - leadInset - trailInset - 2 * ScrollIndicators::kMargin);
    CGFloat length = track * std::min<CGFloat>(1, visible / content);
    CGFloat scrollable = content - visible;
    CGFloat beyond = offset < 0 ? -offset : std::max<CGFloat>(0, offset - scrollable);
    length = std::max(ScrollIndicators::kMinimumLength, length - beyond);
    CGFloat progress = scrollable > 0 ? std::clamp<CGFloat>(offset / scrollable, 0, 1) : 0;
    return {leadInset + ScrollIndicators::kMargin + progress * std::max<CGFloat>(0, track - length), length};
}

} // namespace

void ScrollIndicators::place(UIScrollView& scrollView, std::shared_ptr<UIView>& bar, bool wanted, const CGRect& frame)
{
    if (!wanted) {
        if (bar)
            bar->removeFromSuperview();
        return;
    }
    if (!bar) {
        bar = std::make_shared<UIView>();
        bar->setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.35));
        bar->layer().setCornerRadius(kThickness / 2);
        bar->setUserInteractionEnabled(false);
    }
    bar->setFrame(frame);
    // A bar already attached is raised, because content added since would otherwise cover it.
    if (bar->superview() == &scrollView)
        scrollView.bringSubviewToFront(bar.get());
    else
        scrollView.addSubview(bar);
}

void ScrollIndicators::show(UIScrollView& s)
{
    m_shown = true;
    const CGRect b = s.bounds();
    const UIEdgeInsets content = s.contentInset(), bars = s.scrollIndicatorInsets();
    const CGSize size = s.contentSize();
    const CGFloat contentHeight = size.height + content.top + content.bottom;
    const CGFloat contentWidth = size.width + content.left + content.right;
    Span v = spanFor(b.minY() + content.top, b.height(), contentHeight, bars.top, bars.bottom);
    place(s, m_vertical, s.showsVerticalScrollIndicator() && contentHeight > b.height(),
          CGRectMake(b.maxX() - bars.right - kMargin - kThickness, b.minY() + v.start, kThickness, v.length));
    Span h = spanFor(b.minX() + content.left, b.width(), contentWidth, bars.left, bars.right);
    place(s, m_horizontal, s.showsHorizontalScrollIndicator() && contentWidth > b.width(),
          CGRectMake(b.minX() + h.start, b.maxY() - bars.bottom - kMargin - kThickness, h.length, kThickness));
}

void ScrollIndicators::hide()
{
    m_shown = false;
    for (auto* bar : {&m_vertical, &m_horizontal})
        if (*bar)
            (*bar)->removeFromSuperview();
}

} // namespace lumora
