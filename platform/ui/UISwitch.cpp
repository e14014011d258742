/*
 * Draws a track of fixed size and keeps a knob view at the side that matches the state. Taps and
 * calls from code both go through setOn, which changes the state before it places the knob; the
 * event is sent by the tap's path alone.
 */
#include "platform/ui/UISwitch.h"

#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIGraphics.h"

#include <cairo.h>

namespace lumora {

namespace {

constexpr CGSize kSize{51, 31};
constexpr double kThumbInset = 2;
constexpr double kSlide = 0.25;

} // namespace

UISwitch::UISwitch(const CGRect& frame)
    : UIControl(CGRectMake(frame.origin.x, frame.origin.y, kSize.width, kSize.height)),
      m_knob(std::make_shared<UIView>())
{
    m_knob->setBackgroundColor(UIColor::whiteColor());
    // Half the knob's side makes it a circle: 31 - 4 = 27, so the radius is 13.5.
    m_knob->layer().setCornerRadius((kSize.height - 2 * kThumbInset) / 2);
    // Touches on the knob then go to the switch itself.
    m_knob->setUserInteractionEnabled(false);
    m_knob->setFrame(knobFrame());
    addSubview(m_knob);
}

CGSize UISwitch::sizeThatFits(CGSize) const
{
    return kSize;
}

CGRect UISwitch::knobFrame() const
{
    const double side = kSize.height - 2 * kThumbInset;
    // On, the knob starts at 51 - 2 - 27 = 22; off, at 2.
    return CGRectMake(m_on ? kSize.width - kThumbInset - side : kThumbInset, kThumbInset, side, side);
}

void UISwitch::setOn(bool on, bool animated)
{
    m_on = on;
    setNeedsDisplay();
    if (!animated) {
        m_knob->setFrame(knobFrame());
        return;
    }
    // Held weakly, so the animation does nothing if the knob is gone.
    std::weak_ptr<UIView> knob = m_knob;
    const CGRect to = knobFrame();
    animateWithDuration(kSlide, [knob, to] {
        if (auto k = knob.lock())
            k->setFrame(to);
    });
}

void UISwitch::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    const bool wasTracking = isTracking();
    UIControl::touchesEnded(touches, event);
    if (!wasTracking || !isTouchInside() || !isEnabled())
        return;
    setOn(!m_on, true);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISwitch::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    addRoundedRect(cr, bounds(), bounds().height() / 2);
    if (m_on)
        cairo_set_source_rgb(cr, 0.30, 0.85, 0.39);
    else
        cairo_set_source_rgb(cr, 0.90, 0.90, 0.90);
    cairo_fill(cr);
}

} // namespace lumora
