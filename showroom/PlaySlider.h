#pragma once
#include "platform/ui/UISlider.h"

// A slider in one of the players' skins: 0 the music progress bar, 1 and 3 the video view's
// green and grey bar with a dot, 2 the audio progress bar. Any other style changes nothing.
class PlaySlider : public lumora::UISlider {
public:
    using UISlider::UISlider;

    void setSliderImage(int style);
};
