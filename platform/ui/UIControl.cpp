/*
 * Turns a touch sequence into highlight changes and control events. touchesBegan starts tracking,
 * and the later touch calls do nothing without it. Each handler updates its flags and the
 * highlight first and sends the events last, so targets see the new state and nothing is touched
 * after an action that may drop the control.
 */
#include "platform/ui/UIControl.h"

#include "platform/ui/UITouch.h"

namespace lumora {

void UIControl::removeTarget(const void* target, unsigned events)
{
    m_actions.remove(target, events);
}

void UIControl::sendActionsForControlEvents(unsigned events)
{
    // An action may remove this control: keep it alive meanwhile.
    auto keep = weak_from_this().lock();
    m_actions.send(this, events);
}

void UIControl::setEnabled(bool enabled)
{
    m_enabled = enabled;
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    m_selected = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    stateDidChange();
}

unsigned UIControl::state() const
{
    // Flags combine as bits: highlighted and selected give 1 | 4 = 5, and no flag gives normal, 0.
    unsigned s = UIControlStateNormal;
    if (m_highlighted)
        s |= UIControlStateHighlighted;
    if (!m_enabled)
        s |= UIControlStateDisabled;
    if (m_selected)
        s |= UIControlStateSelected;
    return s;
}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point, UIEvent* event)
{
    return m_enabled ? UIView::hitTest(point, event) : nullptr;
}

bool UIControl::inside(const UITouchSet& touches) const
{
    // Only the first touch is tested, and an empty set counts as outside, so touchesEnded then
    // sends TouchUpOutside.
    return !touches.empty() && pointInside(touches.front()->locationInView(this), nullptr);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (!touches.empty() && touches.front()->tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (!m_tracking)
        return;
    bool now = inside(touches);
    unsigned events = now ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds to the drag event instead of replacing it: leaving sends DragOutside
    // | DragExit, 8 | 32 = 40, in one call.
    if (now != m_touchInside)
        events |= now ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    m_touchInside = now;
    setHighlighted(now);
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touchInside = inside(touches);
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelled(const UITouchSet&, UIEvent*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}

} // namespace lumora
