#pragma once
#include "platform/ui/TargetActions.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace lumora {

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventAllTouchEvents = 0x0FFF,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

// Where a control lays its content: centred, or against its left edge.
enum UIControlContentHorizontalAlignment { UIControlContentHorizontalAlignmentCenter = 0, UIControlContentHorizontalAlignmentLeft };

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

// A view that turns touches into events and calls the targets registered for them, in the order
// they were added. Targets are weak: one that has gone is skipped.
class UIControl : public UIView {
public:
    using UIView::UIView;

    template <class T, class Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender*), unsigned events)
    {
        m_actions.add(target, action, events);
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(), unsigned events)
    {
        m_actions.add(target, action, events);
    }
    // Withdraws the target's actions for the events; a null target withdraws every target's.
    void removeTarget(const void* target, unsigned events);
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_contentHorizontalAlignment; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment)
    {
        m_contentHorizontalAlignment = alignment;
        setNeedsLayout();
    }
    bool isTouchInside() const { return m_touchInside; }

    // A disabled control lets touches through to what lies under it.
    std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}

private:
    bool inside(const UITouchSet& touches) const;

    TargetActions<UIControl> m_actions;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    UIControlContentHorizontalAlignment m_contentHorizontalAlignment = UIControlContentHorizontalAlignmentCenter;
};

} // namespace lumora
