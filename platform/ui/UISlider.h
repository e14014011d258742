#pragma once
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

#include <map>
#include <memory>

namespace lumora {

// A horizontal track with a round thumb. The thumb jumps to the finger where it goes down and
// follows it along the track; the value is the thumb's place between minimum and maximum. A
// continuous slider sends value-changed at each move that changes the value, another only once,
// when the finger lifts after a change.
class UISlider : public UIControl {
public:
    using UIControl::UIControl;

    float value() const { return m_value; }
    // Kept between minimum and maximum. Setting it from code sends no event.
    void setValue(float value);
    // The model value is set at once either way; the thumb's move is not shown animated.
    void setValue(float value, bool animated) { setValue(value); }
    float minimumValue() const { return m_minimum; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return m_maximum; }
    void setMaximumValue(float maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    // Skins: the track left of the thumb, the track right of it and the thumb, each by control
    // state (the normal state's stands in for a state without one). Without skins the slider
    // draws its own.
    void setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state);
    void setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state);
    void setThumbImage(std::shared_ptr<UIImage> image, unsigned state);
    std::shared_ptr<UIImage> minimumTrackImageForState(unsigned state) const;
    std::shared_ptr<UIImage> maximumTrackImageForState(unsigned state) const;
    std::shared_ptr<UIImage> thumbImageForState(unsigned state) const;

    // Where the thumb is drawn for the current value, in bounds coordinates.
    CGRect thumbRect() const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(const CGRect& rect) override;

private:
    // Moves the thumb under the finger; answers whether the value changed.
    bool follow(const UITouchSet& touches);
    void drawSkins(const CGRect& thumb) const;
    using Skin = std::map<unsigned, std::shared_ptr<UIImage>>;
    static std::shared_ptr<UIImage> skinFor(const Skin& skin, unsigned state);

    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    bool m_continuous = true;
    float m_valueAtTouchDown = 0;
    Skin m_minimumTrack;
    Skin m_maximumTrack;
    Skin m_thumb;
};

} // namespace lumora
