#pragma once

namespace lumora {

class UIScrollView;

// What a scroll view tells its delegate; every method is optional.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView* scrollView) {}
    virtual void scrollViewWillBeginDragging(UIScrollView* scrollView) {}
    virtual void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView* scrollView) {}
};

} // namespace lumora
