#include "home/SidewaysPager.h"

#include "platform/ui/UITouch.h"

#include <cmath>

using namespace lumora;

// The list (the next responder) hears every touch from its start, and a cancel as soon as the
// drag turns out to be the pages', or when the finger lifts without dragging. Until the drag is
// decided neither the pages nor the list move.

void SidewaysPager::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    m_drag = Drag::Undecided;
    if (!touches.empty())
        m_start = touches.front()->locationInView(nullptr);
    UIScrollView::touchesBegan(touches, event);
    UIResponder::touchesBegan(touches, event);
}

void SidewaysPager::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (m_drag == Drag::Undecided && !touches.empty()) {
        const CGPoint now = touches.front()->locationInView(nullptr);
        const CGFloat across = std::abs(now.x - m_start.x), down = std::abs(now.y - m_start.y);
        if (std::hypot(across, down) < kDecisionSlop)
            return;
        if (down > across) {
            m_drag = Drag::List;
            UIScrollView::touchesCancelled(touches, event);
        } else {
            m_drag = Drag::Pages;
            UIResponder::touchesCancelled(touches, event);
        }
    }
    if (m_drag == Drag::List) {
        UIResponder::touchesMoved(touches, event);
        return;
    }
    UIScrollView::touchesMoved(touches, event);
    if (contentOffset().y != 0)
        setContentOffset(CGPointMake(contentOffset().x, 0));
}

void SidewaysPager::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (m_drag == Drag::List) {
        UIResponder::touchesEnded(touches, event);
        return;
    }
    if (m_drag == Drag::Undecided)
        UIResponder::touchesCancelled(touches, event);
    UIScrollView::touchesEnded(touches, event);
}

void SidewaysPager::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (m_drag != Drag::Pages)
        UIResponder::touchesCancelled(touches, event);
    if (m_drag != Drag::List)
        UIScrollView::touchesCancelled(touches, event);
}
