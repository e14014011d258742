/*
 * Maps a finger's place to a value and a value back to the thumb's place, both over the same
 * travel: the width of the bounds less one thumb. Touches go through follow, which sets the value
 * and tells whether it changed, and the touch methods then decide whether an event is due. Drawing
 * starts from thumbRect, so the picture follows from the value and no thumb position is stored
 * that could drift from it.
 */
#include "platform/ui/UISlider.h"

#include "platform/ui/UIGraphics.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cairo.h>
#include <numbers>

namespace lumora {

namespace {

// The thumb's diameter; its centre runs from one radius in from each end of the track.
constexpr double kThumb = 23;

} // namespace

void UISlider::setValue(float value)
{
    // std::clamp needs an upper bound that is not below the lower one, so the maximum is raised to
    // the minimum for this call.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    setNeedsDisplay();
}

void UISlider::setMinimumValue(float minimum)
{
    m_minimum = minimum;
    // A minimum above the maximum takes the maximum up with it: on a 0 to 1 slider, a minimum of 5
    // gives 5 to 5, and setValue then brings the value to 5.
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
}

void UISlider::setMaximumValue(float maximum)
{
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
}

CGRect UISlider::thumbRect() const
{
    const CGRect b = bounds();
    const double span = m_maximum - m_minimum;
    const double fraction = span > 0 ? (m_value - m_minimum) / span : 0;
    // With bounds from 0 to 223 the centre travels 200 points: a value of 0.25 between 0 and 1
    // puts it at 11.5 + 50 = 61.5, so the rectangle starts at 50.
    const double x = b.minX() + kThumb / 2 + fraction * std::max(0.0, b.width() - kThumb);
    return CGRectMake(x - kThumb / 2, b.midY() - kThumb / 2, kThumb, kThumb);
}

bool UISlider::follow(const UITouchSet& touches)
{
    if (touches.empty())
        return false;
    const CGRect b = bounds();
    const double travel = b.width() - kThumb;
    // The reverse of thumbRect: in bounds 223 wide, a finger at 61.5 gives 50 / 200 = 0.25. Past
    // either end the fraction stays at 0 or 1, and a slider no wider than its thumb gives the
    // minimum.
    const double x = touches.front()->locationInView(this).x - b.minX() - kThumb / 2;
    const double fraction = travel > 0 ? std::clamp(x / travel, 0.0, 1.0) : 0;
    const float before = m_value;
    setValue(static_cast<float>(m_minimum + fraction * (m_maximum - m_minimum)));
    return m_value != before;
}

void UISlider::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UIControl::touchesBegan(touches, event);
    // Stored before follow moves the value, because a slider that is not continuous compares
    // against it when the touch ends.
    m_valueAtTouchDown = m_value;
    if (follow(touches) && m_continuous)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (!isTracking())
        return;
    UIControl::touchesMoved(touches, event);
    if (follow(touches) && m_continuous)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (!isTracking())
        return;
    // The place of the lift is applied first, so the base class ends the touch with the final
    // value already set.
    const bool changed = follow(touches);
    UIControl::touchesEnded(touches, event);
    // A continuous slider has sent its earlier changes, so only one made by the lift itself
    // counts. The other kind compares start and end: dragged from 0.2 to 0.8 and back to 0.2, it
    // sends nothing.
    if (m_continuous ? changed : m_value != m_valueAtTouchDown)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    // Read before the base class handles the cancel, which may end tracking. The value is not put
    // back to where the touch began.
    const bool wasTracking = isTracking();
    UIControl::touchesCancelled(touches, event);
    // A slider that only reports on lift still owes the change the finger made.
    if (wasTracking && !m_continuous && m_value != m_valueAtTouchDown)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_minimumTrack[state] = std::move(image);
    setNeedsDisplay();
}

void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_maximumTrack[state] = std::move(image);
    setNeedsDisplay();
}

void UISlider::setThumbImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_thumb[state] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UISlider::skinFor(const Skin& skin, unsigned state)
{
    auto found = skin.find(state);
    // A null image counts as no image, so setting null for a state brings the normal one back.
    if (found == skin.end() || !found->second)
        found = skin.find(UIControlStateNormal);
    return found == skin.end() ? nullptr : found->second;
}

std::shared_ptr<UIImage> UISlider::minimumTrackImageForState(unsigned state) const
{
    return skinFor(m_minimumTrack, state);
}

std::shared_ptr<UIImage> UISlider::maximumTrackImageForState(unsigned state) const
{
    return skinFor(m_maximumTrack, state);
}

std::shared_ptr<UIImage> UISlider::thumbImageForState(unsigned state) const
{
    return skinFor(m_thumb, state);
}

// Each track image is drawn at its own height, centred, from the end of the slider to the
// thumb's centre; the thumb image at its own size over it.
void UISlider::drawSkins(const CGRect& thumb) const
{
    const CGRect b = bounds();
    const unsigned state = isHighlighted() ? UIControlStateHighlighted : UIControlStateNormal;
    auto track = [&](const std::shared_ptr<UIImage>& image, CGFloat from, CGFloat to) {
        if (!image || to <= from)
            return;
        const CGFloat height = image->size().height;
        image->drawInRect(CGRectMake(from, b.midY() - height / 2, to - from, height));
    };
    track(minimumTrackImageForState(state), b.minX(), thumb.midX());
    track(maximumTrackImageForState(state), thumb.midX(), b.maxX());
    if (auto image = thumbImageForState(state)) {
        const CGSize size = image->size();
        image->drawInRect(CGRectMake(thumb.midX() - size.width / 2, thumb.midY() - size.height / 2, size.width, size.height));
    }
}

void UISlider::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    const CGRect b = bounds();
    const CGRect thumb = thumbRect();
    // One skin entry for any part turns off all the built-in drawing; a part without an image is
    // then left out.
    if (!m_minimumTrack.empty() || !m_maximumTrack.empty() || !m_thumb.empty())
        return drawSkins(thumb);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Blue up to the thumb, grey after it.
    cairo_set_source_rgb(cr, 0.0, 0.48, 1.0);
    // The round cap of a 3 point line reaches 1.5 points past its end, so starting 2 points in
    // keeps it within the bounds.
    cairo_move_to(cr, b.minX() + 2, b.midY());
    cairo_line_to(cr, thumb.midX(), b.midY());
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_move_to(cr, thumb.midX(), b.midY());
    cairo_line_to(cr, b.maxX() - 2, b.midY());
    cairo_stroke(cr);
    cairo_arc(cr, thumb.midX(), thumb.midY(), kThumb / 2, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The circle comes after the tracks to cover the point where they meet, and its path is kept
    // for the outline below.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

} // namespace lumora
