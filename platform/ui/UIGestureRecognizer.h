#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TargetActions.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UIResponder.h"

#include <memory>

namespace lumora {

class UIView;

enum UIGestureRecognizerState {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan,
    UIGestureRecognizerStateChanged,
    UIGestureRecognizerStateEnded,
    UIGestureRecognizerStateCancelled,
    UIGestureRecognizerStateFailed,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

// Watches the touches that start on its view or the view's subviews, before the views get them,
// and calls its targets when its gesture is made. Once it recognizes, the view's touches are
// cancelled (unless cancelsTouchesInView is off). A window feeds it; it is reset after each
// gesture.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    virtual ~UIGestureRecognizer() = default;

    template <class T, class Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender*))
    {
        m_actions.add(target, action, 1);
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)())
    {
        m_actions.add(target, action, 1);
    }
    void removeTarget(const void* target) { m_actions.remove(target, 1); }

    UIView* view() const { return m_view; }
    UIGestureRecognizerState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }
    // Where the gesture's touch is, in `view`'s coordinates (the window's for null).
    CGPoint locationInView(const UIView* view) const;
    // The view the gesture's touch went down on; null between gestures.
    std::shared_ptr<UIView> touchedView() const;
    // A tap on a control inside the view is the control's, as on the phone.
    virtual bool yieldsToControls() const { return false; }

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event) {}
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event) {}
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    virtual void reset();
    bool isActive() const { return m_state != UIGestureRecognizerStateFailed && m_state != UIGestureRecognizerStateCancelled; }
    bool hasRecognized() const
    {
        return m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged ||
               m_state == UIGestureRecognizerStateEnded;
    }

protected:
    // Moves to a new state; beginning asks the delegate first, and the targets hear every
    // state but Possible and Failed.
    void setState(UIGestureRecognizerState state);
    // How far the touch moved from where it went down, in window points.
    CGPoint translation() const;

private:
    bool claimTouch();
    bool recognizesSimultaneouslyWith(UIGestureRecognizer& other);

    friend class UIView;
    UIView* m_view = nullptr;
    UIGestureRecognizerState m_state = UIGestureRecognizerStatePossible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    std::weak_ptr<UIGestureRecognizerDelegate> m_delegate;
    TargetActions<UIGestureRecognizer> m_actions;
    std::shared_ptr<UITouch> m_touch;
    CGPoint m_start;
};

} // namespace lumora
