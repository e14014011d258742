#pragma once
#include <memory>

namespace lumora {

class UIScrollView;
class UIView;

// What a scroll view tells its delegate; every method is optional.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView* scrollView) {}
    virtual void scrollViewWillBeginDragging(UIScrollView* scrollView) {}
    virtual void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView* scrollView) {}
    // The subview that zooming scales; without one the view does not zoom.
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView* scrollView) { return nullptr; }
    virtual void scrollViewDidZoom(UIScrollView* scrollView) {}
    virtual void scrollViewDidEndZooming(UIScrollView* scrollView, UIView* view, double scale) {}
};

} // namespace lumora
