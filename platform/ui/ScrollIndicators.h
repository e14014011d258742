#pragma once
#include "platform/ui/Geometry.h"

#include <memory>

namespace lumora {

class UIScrollView;
class UIView;

// The thin bars at a scroll view's right and bottom edges that show which part of the content
// is in view. They are subviews of the scroll view only while shown, above its content, and
// only along an axis whose content is longer than the view.
class ScrollIndicators {
public:
    static constexpr CGFloat kThickness = 3;
    static constexpr CGFloat kMargin = 2;
    static constexpr CGFloat kMinimumLength = 20;

    // Places (and adds when missing) the bars the scroll view shows for its current offset.
    void show(UIScrollView& scrollView);
    void hide();
    bool isShown() const { return m_shown; }
    std::shared_ptr<UIView> vertical() const { return m_vertical; }
    std::shared_ptr<UIView> horizontal() const { return m_horizontal; }

private:
    static void place(UIScrollView& scrollView, std::shared_ptr<UIView>& bar, bool wanted, const CGRect& frame);

    std::shared_ptr<UIView> m_vertical;
    std::shared_ptr<UIView> m_horizontal;
    bool m_shown = false;
};

} // namespace lumora
