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
    CGRect b = bounds();
    if (b.origin == offset)
        return;
    setBounds({offset, b.size});
    setNeedsLayout();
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
    return clamped({snap(offset.x, page.width), snap(offset.y, page.height)});
}

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (touches.empty())
        return;
    m_tracking = true;
    m_dragging = false;
    m_touchStart = touches.front()->locationInView(nullptr);
    m_offsetStart = contentOffset();
}

void UIScrollView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (!m_tracking || !m_scrollEnabled || touches.empty())
        return;
    CGPoint now = touches.front()->locationInView(nullptr);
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
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    CGPoint target{max.x > min.x ? m_offsetStart.x - delta.x : m_offsetStart.x,
                   m_offsetStart.y - delta.y};
    setContentOffset(m_bounces ? target : clamped(target));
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
    if (m_dragging)
        endDragging();
}

void UIScrollView::endDragging()
{
    m_dragging = false;
    RunLoop::main().setCurrentMode(RunLoopMode::Default);
    auto keep = weak_from_this().lock();
    if (auto d = delegate())
        d->scrollViewDidEndDragging(this, m_pagingEnabled);
    if (!m_pagingEnabled) {
        setContentOffset(clamped(contentOffset()));
        return;
    }
    setContentOffset(nearestPage(contentOffset()));
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(this);
}

} // namespace lumora
