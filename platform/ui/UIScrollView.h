#pragma once
#include "platform/ui/UIScrollViewDelegate.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace lumora {

// A view whose bounds origin is the content offset. A finger dragging it moves the offset
// (beyond the edges too, when it bounces) and the run loop is in tracking mode meanwhile; on
// release the offset returns within the edges. There is no momentum: a drag ends where the
// finger lifts, or with paging on, on the nearest page, the delegate then hearing the drag end
// with deceleration and the deceleration end at once. The delegate is weak and hears every
// offset change, also those set from code.
class UIScrollView : public UIView {
public:
    UIScrollView() : UIScrollView(CGRectZero) {}
    explicit UIScrollView(const CGRect& frame);

    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated or not, the offset is set at once (model values); the delegate hears it once.
    void setContentOffset(CGPoint offset, bool animated) { setContentOffset(offset); }
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets insets);
    // The offsets a resting scroll view may have.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Pages are the size of the bounds, counted from offset zero.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    // Kept for the views that turn them off; no indicators are drawn either way.
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    bool isDragging() const { return m_dragging; }
    bool isTracking() const { return m_tracking; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // A touch that went down and up without dragging, at a point in this view's coordinates.
    virtual void touchTapped(CGPoint point) {}

private:
    CGPoint clamped(CGPoint offset) const;
    CGPoint nearestPage(CGPoint offset) const;
    void endDragging();

    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_pagingEnabled = false;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_tracking = false;
    bool m_dragging = false;
    CGPoint m_touchStart;
    CGPoint m_offsetStart;
};

} // namespace lumora
