/*
 * Zooms the view the delegate names by giving it a scale transform, then sets the content size and
 * offset to match. Both public calls go through applyZoom, which does the work at once, and finish
 * in endZooming, which tells the delegate now or after the animation time.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScrollView.h"

#include <algorithm>

namespace lumora {

bool UIScrollView::applyZoom(double scale, CGPoint anchor)
{
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(this) : nullptr;
    if (!view || scale <= 0)
        return false;
    // The upper limit is never below the lower one, as std::clamp requires.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    const CGRect before = view->frame();
    const CGPoint offset = contentOffset();
    // The anchored point in the view's own (unscaled) coordinates.
    const CGPoint unscaled{(offset.x + anchor.x - before.minX()) / m_zoomScale,
                           (offset.y + anchor.y - before.minY()) / m_zoomScale};
    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    const CGSize size{view->bounds().width() * scale, view->bounds().height() * scale};
    // The transform scales about the centre, so the centre is moved to keep the top-left corner in
    // place.
    view->setCenter({before.minX() + size.width / 2, before.minY() + size.height / 2});
    m_zoomScale = scale;
    setContentSize(size);
    // Needs the new content size, which sets the limits. Going from scale 1 to 2 about (160, 284)
    // at offset zero gives offset (160, 284).
    scrollTo(clamped({before.minX() + unscaled.x * scale - anchor.x, before.minY() + unscaled.y * scale - anchor.y}));
    if (auto d = delegate())
        d->scrollViewDidZoom(this);
    return true;
}

void UIScrollView::setZoomScale(double scale, bool animated)
{
    const CGSize visible = bounds().size;
    if (applyZoom(scale, {visible.width / 2, visible.height / 2}))
        endZooming(animated);
}

void UIScrollView::zoomToRect(const CGRect& rect, bool animated)
{
    const CGSize visible = bounds().size;
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The smaller ratio lets the whole rectangle fit: 100 x 100 in 320 x 568 gives 3.2. Centring
    // below uses m_zoomScale, as applyZoom may have limited that value.
    double scale = std::min(visible.width / rect.width(), visible.height / rect.height());
    if (!applyZoom(scale, {0, 0}))
        return;
    // Centre the rectangle, now scaled, in the visible area.
    auto view = delegate()->viewForZoomingInScrollView(this);
    CGRect frame = view->frame();
    scrollTo(clamped({frame.minX() + rect.midX() * m_zoomScale - visible.width / 2,
                      frame.minY() + rect.midY() * m_zoomScale - visible.height / 2}));
    endZooming(animated);
}

void UIScrollView::endZooming(bool animated)
{
    auto tell = [this] {
        m_zooming = false;
        if (!m_dragging && !m_glide && !m_flashing)
            m_indicators.hide();
        auto d = delegate();
        if (auto view = d ? d->viewForZoomingInScrollView(this) : nullptr)
            d->scrollViewDidEndZooming(this, view.get(), m_zoomScale);
    };
    // A newer zoom drops the pending end of an earlier one, so the delegate hears only the last.
    RunLoop::main().cancelPerforms(this, "zoomEnded");
    if (!animated)
        return tell();
    m_zooming = true;
    updateIndicators();
    RunLoop::main().performAfter(seconds(kZoomAnimationDuration), this, "zoomEnded", tell);
}

} // namespace lumora
