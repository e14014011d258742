#pragma once
#include "platform/ui/UIGestureRecognizer.h"

namespace lumora {

// Begins once the finger has stayed down (within 10 points) for the minimum duration, on the
// run loop's clock; reports moves as changes and the lift as the end.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat kAllowableMovement = 10;

    double minimumPressDuration() const { return m_minimum; }
    void setMinimumPressDuration(double seconds) { m_minimum = seconds; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    double m_minimum = 0.5;
};

} // namespace lumora
