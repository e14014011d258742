#pragma once
#include "platform/ui/UIGestureRecognizer.h"

namespace lumora {

// Recognizes when the finger lifts within 10 points of where it went down, on the required tap.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat kAllowableMovement = 10;

    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int taps) { m_taps = taps; }

    bool yieldsToControls() const override { return true; }
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    int m_taps = 1;
};

} // namespace lumora
