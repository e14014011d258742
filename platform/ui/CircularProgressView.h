#pragma once
#include "platform/ui/UIView.h"

namespace lumora {

// A ring that fills clockwise from the top as the progress grows from 0 to 1, painted with a
// vertical gradient. The ring's thickness is a share of the view's radius.
class CircularProgressView : public UIView {
public:
    using UIView::UIView;

    double progress() const { return m_progress; }
    // Clamped to 0 to 1.
    void setProgress(double progress);
    double thicknessRatio() const { return m_thicknessRatio; }
    void setThicknessRatio(double ratio);
    UIColor topColor() const { return m_topColor; }
    UIColor bottomColor() const { return m_bottomColor; }
    void setGradientColors(UIColor top, UIColor bottom);

    void drawRect(const CGRect& rect) override;

private:
    double m_progress = 0;
    double m_thicknessRatio = 0.1;
    UIColor m_topColor = UIColor::whiteColor();
    UIColor m_bottomColor = UIColor::whiteColor();
};

} // namespace lumora
