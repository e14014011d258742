#pragma once
#include "platform/ui/UIControl.h"

#include <memory>

namespace lumora {

// An on/off switch: a rounded track, green when on, with a round knob at the side of the state.
// A tap (touch up inside) flips it and sends value-changed; setting it from code sends nothing.
// It is made at its own size, whatever size the frame asks for.
class UISwitch : public UIControl {
public:
    UISwitch() : UISwitch(CGRectZero) {}
    explicit UISwitch(const CGRect& frame);

    bool isOn() const { return m_on; }
    void setOn(bool on) { setOn(on, false); }
    // Animated, the knob slides over on the run loop's clock; the state changes at once.
    void setOn(bool on, bool animated);

    // The knob, a subview so that its slide is a view animation.
    const UIView& knob() const { return *m_knob; }

    CGSize sizeThatFits(CGSize size) const override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(const CGRect& rect) override;

private:
    CGRect knobFrame() const;

    bool m_on = false;
    std::shared_ptr<UIView> m_knob;
};

} // namespace lumora
