/*
 * Scrolls by moving the bounds origin, with every change of offset going through scrollTo, which
 * tells the delegate. A touch passes from tracking to dragging at its first real move, and on
 * release endDragging picks a glide, a page snap or a return within the edges. A glide exists
 * while m_glide is set, and m_momentum lives and ends with it. The indicators are shared by drags,
 * glides, flashes and zooms, so a flash or zoom that ends hides them only if none of the others is
 * going on.
 */
#include "platform/ui/UIScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cmath>

namespace lumora {

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame)
{
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView()
{
    if (m_glide)
        m_glide->invalidate();
    // The delayed flash and zoom endings hold a bare this, so they must not outlive the view.
    RunLoop::main().cancelPerforms(this);
}

void UIScrollView::setContentSize(CGSize size)
{
    m_contentSize = size;
}

void UIScrollView::setContentInset(UIEdgeInsets insets)
{
    m_contentInset = insets;
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    // A glide stopped here or by a touch ends without scrollViewDidEndDecelerating. The offset is
    // used as given, even beyond the edges.
    stopGlide();
    scrollTo(offset);
}

void UIScrollView::scrollTo(CGPoint offset)
{
    CGRect b = bounds();
    // An unchanged offset causes no layout and no delegate call.
    if (b.origin == offset)
        return;
    setBounds({offset, b.size});
    setNeedsLayout();
    updateIndicators();
    if (auto d = delegate())
        d->scrollViewDidScroll(this);
}

CGPoint UIScrollView::minimumContentOffset() const
{
    return {-m_contentInset.left, -m_contentInset.top};
}

CGPoint UIScrollView::maximumContentOffset() const
{
    CGRect b = bounds();
    CGPoint min = minimumContentOffset();
    // Content 1000 high with a bottom inset of 50 in a 568-point view can rest as far as 482.
    // Content shorter than the view would give less than the minimum, so the maximum is raised to
    // it; std::clamp needs that order too.
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - b.width()),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom - b.height())};
}

CGPoint UIScrollView::clamped(CGPoint offset) const
{
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

CGPoint UIScrollView::nearestPage(CGPoint offset) const
{
    const CGSize page = bounds().size;
    auto snap = [](CGFloat at, CGFloat size) { return size > 0 ? std::round(at / size) * size : at; };
    // With pages 320 wide, an offset of 500 is 1.56 pages and snaps to 640, then is limited to the
    // edges. A size of zero skips the division.
    return clamped({snap(offset.x, page.width), snap(offset.y, page.height)});
}

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (touches.empty())
        return;
    stopGlide();
    m_tracking = true;
    m_dragging = false;
    // Measured in the window, because this view's own coordinates shift as it scrolls.
    m_touchStart = touches.front()->locationInView(nullptr);
    m_offsetStart = contentOffset();
    m_fingerVelocity.start(m_touchStart);
}

void UIScrollView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (!m_tracking || !m_scrollEnabled || touches.empty())
        return;
    CGPoint now = touches.front()->locationInView(nullptr);
    m_fingerVelocity.sample(now);
    CGPoint delta{now.x - m_touchStart.x, now.y - m_touchStart.y};
    if (!m_dragging) {
        if (delta.x == 0 && delta.y == 0)
            return;
        m_dragging = true;
        RunLoop::main().setCurrentMode(RunLoopMode::Tracking);
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(this);
    }
    // Sideways only over content wider than the view; up and down always, so that a short list
    // can still be pulled.
    CGPoint target{canScrollSideways() ? m_offsetStart.x - delta.x : m_offsetStart.x, m_offsetStart.y - delta.y};
    scrollTo(m_bounces ? target : clamped(target));
}

void UIScrollView::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_dragging)
        endDragging();
    else if (!touches.empty())
        touchTapped(touches.front()->locationInView(this));
}

void UIScrollView::touchesCancelled(const UITouchSet&, UIEvent*)
{
    m_tracking = false;
    // A cancelled drag ends like a lifted one, glide included, but a cancelled touch is never a
    // tap.
    if (m_dragging)
        endDragging();
}

bool UIScrollView::canScrollSideways() const
{
    return maximumContentOffset().x > minimumContentOffset().x;
}

void UIScrollView::endDragging()
{
    m_dragging = false;
    RunLoop::main().setCurrentMode(RunLoopMode::Default);
    // Keeps the view alive should the delegate let go of it in a callback. A view not owned by a
    // shared_ptr gives null here and cannot glide, as the timer needs a weak pointer to it.
    auto keep = weak_from_this().lock();
    // The content moves against the finger.
    CGPoint finger = m_fingerVelocity.velocity();
    CGPoint velocity{canScrollSideways() ? -finger.x : 0, -finger.y};
    bool glides = !m_pagingEnabled && keep &&
                  std::hypot(velocity.x, velocity.y) >= ScrollMomentum::kRestVelocity;
    // With paging on, the delegate is told that deceleration follows, although the snap comes at
    // once.
    if (auto d = delegate())
        d->scrollViewDidEndDragging(this, glides || m_pagingEnabled);
    if (glides)
        return startGlide(velocity);
    m_indicators.hide();
    if (!m_pagingEnabled) {
        scrollTo(clamped(contentOffset()));
        return;
    }
    scrollTo(nearestPage(contentOffset()));
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(this);
}

void UIScrollView::startGlide(CGPoint velocity)
{
    m_momentum.emplace(contentOffset(), velocity, minimumContentOffset(), maximumContentOffset(), m_decelerationRate,
                       m_bounces);
    // The timer holds the view weakly, so a glide does not keep it alive, and the timer stops
    // itself once the view is gone.
    std::weak_ptr<UIView> weak = weak_from_this();
    m_glide = Timer::scheduled(
        seconds(kStepInterval), true,
        [weak](Timer& timer) {
            if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock()))
                self->glideStep();
            else
                timer.invalidate();
        },
        RunLoopMode::Common);
}

void UIScrollView::glideStep()
{
    auto keep = weak_from_this().lock();
    // The result is saved before scrollTo, since a delegate that sets the offset in its callback
    // stops the glide and empties m_momentum.
    bool moving = m_momentum->step(kStepInterval);
    scrollTo(m_momentum->offset());
    if (moving)
        return;
    stopGlide();
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(this);
}

void UIScrollView::stopGlide()
{
    if (!m_glide)
        return;
    m_glide->invalidate();
    m_glide.reset();
    m_momentum.reset();
    m_indicators.hide();
}

void UIScrollView::updateIndicators()
{
    if (m_dragging || m_glide || m_flashing || m_zooming)
        m_indicators.show(*this);
}

void UIScrollView::flashScrollIndicators()
{
    m_flashing = true;
    m_indicators.show(*this);
    // A new flash replaces the pending end of the last: flashes at 0 and 0.3 seconds end together
    // at 0.8.
    RunLoop::main().cancelPerforms(this, "flashEnded");
    RunLoop::main().performAfter(seconds(kFlashDuration), this, "flashEnded", [this] {
        m_flashing = false;
        if (!m_dragging && !m_glide && !m_zooming)
            m_indicators.hide();
    });
}

} // namespace lumora
