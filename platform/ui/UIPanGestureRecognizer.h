#pragma once
#include "platform/ui/TouchVelocity.h"
#include "platform/ui/UIGestureRecognizer.h"

namespace lumora {

// Begins once the finger has moved kMinimumDistance points, reports every later move as a
// change and the lift as the end. Translation counts from where the finger went down (or from
// the last setTranslation); velocity is measured between moves on the run loop's clock, so moves
// that come with no time between them give no velocity.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat kMinimumDistance = 10;

    // In the window's points; views are assumed not to scale or rotate.
    CGPoint translationInView(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second.
    CGPoint velocityInView(const UIView* view) const { return m_velocity.velocity(); }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    CGPoint m_origin;  // where translation is zero, in the window
    TouchVelocity m_velocity;
};

} // namespace lumora
