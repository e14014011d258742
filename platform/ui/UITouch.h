#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIResponder.h"

#include <memory>

namespace lumora {

class UIView;
class UIWindow;

enum UITouchPhase { UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseStationary, UITouchPhaseEnded, UITouchPhaseCancelled };

// One finger on the screen: where it is in its window's coordinates, and the view it first hit.
class UITouch {
public:
    UITouch(std::shared_ptr<UIView> view, CGPoint locationInWindow, int tapCount = 1)
        : m_view(std::move(view)), m_location(locationInWindow), m_previous(locationInWindow), m_tapCount(tapCount) {}

    std::shared_ptr<UIView> view() const { return m_view; }
    UITouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    // In `view`'s coordinates; in the window's when `view` is null.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;

    void moveTo(CGPoint locationInWindow, UITouchPhase phase);

private:
    std::shared_ptr<UIView> m_view;
    CGPoint m_location;
    CGPoint m_previous;
    int m_tapCount;
    UITouchPhase m_phase = UITouchPhaseBegan;
};

} // namespace lumora
