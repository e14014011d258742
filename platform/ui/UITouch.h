#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIResponder.h"

#include <memory>
#include <vector>

namespace lumora {

class UIGestureRecognizer;
class UIView;

enum UITouchPhase { UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseStationary, UITouchPhaseEnded, UITouchPhaseCancelled };

// One finger on the screen: where it is in its window's coordinates, and the view it first hit.
class UITouch : public std::enable_shared_from_this<UITouch> {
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

    // The recognizers watching this touch, chosen when it went down.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }
    void setGestureRecognizers(std::vector<std::shared_ptr<UIGestureRecognizer>> r) { m_recognizers = std::move(r); }
    // Once a recognizer takes the touch, its view hears no more of it but a cancel (when it had
    // heard the touch begin).
    bool isTakenFromView() const { return m_takenFromView; }
    void takeFromView();
    void markBeganInView() { m_beganInView = true; }

private:
    std::shared_ptr<UIView> m_view;
    CGPoint m_location;
    CGPoint m_previous;
    int m_tapCount;
    UITouchPhase m_phase = UITouchPhaseBegan;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_recognizers;
    bool m_takenFromView = false;
    bool m_beganInView = false;
};

} // namespace lumora
