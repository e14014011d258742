#pragma once
#include "platform/ui/ScrollIndicators.h"
#include "platform/ui/ScrollMomentum.h"
#include "platform/ui/TouchVelocity.h"
#include "platform/ui/UIScrollViewDelegate.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>

namespace lumora {

class Timer;

inline constexpr double UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr double UIScrollViewDecelerationRateFast = 0.99;

// A view whose bounds origin is the content offset. A finger dragging it moves the offset
// (beyond the edges too, when it bounces) and the run loop is in tracking mode meanwhile. A drag
// that lets go while the finger moves glides on, on the run loop's clock, slowing by the
// deceleration rate and bouncing back from an edge, until the delegate hears the deceleration
// end; a finger that stopped (or an instant drag) lets the offset return within the edges at
// once. With paging on, a drag ends on the nearest page, the delegate hearing the deceleration
// end at once. The delegate is weak and hears every offset change, also those set from code.
class UIScrollView : public UIView {
public:
    static constexpr double kStepInterval = 1.0 / 60;
    static constexpr double kZoomAnimationDuration = 0.3;
    static constexpr double kFlashDuration = 0.5;

    UIScrollView() : UIScrollView(CGRectZero) {}
    explicit UIScrollView(const CGRect& frame);
    ~UIScrollView() override;

    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    // Stops a glide; the delegate hears the new offset.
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
    // The part of the speed kept per millisecond of a glide.
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }

    // The indicators show while the content moves under a finger or glides, and on a flash.
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    UIEdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { m_indicatorInsets = insets; }
    void flashScrollIndicators();
    const ScrollIndicators& scrollIndicators() const { return m_indicators; }

    bool isDragging() const { return m_dragging; }
    bool isTracking() const { return m_tracking; }
    bool isDecelerating() const { return m_glide != nullptr; }

    // Zooming scales the delegate's view for zooming about its top-left corner; the content size
    // follows its scaled size. Scales are kept between the minimum and the maximum. Animated or
    // not, the scale is set at once; the delegate hears the end of an animated zoom after
    // kZoomAnimationDuration on the clock, of any other at once.
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect`, in the zooming view's own coordinates, fills the view as far as the
    // scales allow, centred.
    void zoomToRect(const CGRect& rect, bool animated);
    bool isZooming() const { return m_zooming; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // A touch that went down and up without dragging, at a point in this view's coordinates.
    virtual void touchTapped(CGPoint point) {}

private:
    CGPoint clamped(CGPoint offset) const;
    bool canScrollSideways() const;
    CGPoint nearestPage(CGPoint offset) const;
    // Moves the offset without stopping a glide.
    void scrollTo(CGPoint offset);
    void endDragging();
    void startGlide(CGPoint velocity);
    void glideStep();
    void stopGlide();
    // Scales the zooming view, keeping the content point under `anchor` (a point of the visible
    // area, from its top-left) in place. False without a view for zooming.
    bool applyZoom(double scale, CGPoint anchor);
    void endZooming(bool animated);
    void updateIndicators();

    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_pagingEnabled = false;
    double m_decelerationRate = UIScrollViewDecelerationRateNormal;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    UIEdgeInsets m_indicatorInsets;
    ScrollIndicators m_indicators;
    bool m_flashing = false;
    bool m_tracking = false;
    bool m_dragging = false;
    CGPoint m_touchStart;
    CGPoint m_offsetStart;
    TouchVelocity m_fingerVelocity;
    std::shared_ptr<Timer> m_glide;
    std::optional<ScrollMomentum> m_momentum;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    double m_zoomScale = 1;
    bool m_zooming = false;
};

} // namespace lumora
