#pragma once
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>

// A dim layer over the screen under a contest panel; a tap anywhere on it runs the tap handler
// (it stays until its owner removes it).
class WatermarkShowView : public lumora::UIView {
public:
    static constexpr double kDimAlpha = 0.3;

    static std::shared_ptr<WatermarkShowView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also adds the dimming and the tap

    std::function<void()> tapHandler;

private:
    void build();
    void tapped(lumora::UITapGestureRecognizer* recognizer);
};
