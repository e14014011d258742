#pragma once
#include "platform/ui/CALayer.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionCurveEaseInOut = 0,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
};

enum UIViewAnimationCurve {
    UIViewAnimationCurveEaseInOut = 0,
    UIViewAnimationCurveEaseIn,
    UIViewAnimationCurveEaseOut,
    UIViewAnimationCurveLinear,
};

enum UIViewAnimationTransition {
    UIViewAnimationTransitionNone = 0,
    UIViewAnimationTransitionFlipFromLeft,
    UIViewAnimationTransitionFlipFromRight,
};

// A rectangle of the screen in a tree of views. A view owns its subviews (shared pointers);
// the superview is a plain back pointer that the superview clears when it lets go.
// Views are made with std::make_shared so that they can hand themselves to others.
class UIView : public UIResponder, public std::enable_shared_from_this<UIView> {
public:
    UIView() : UIView(CGRectZero) {}
    explicit UIView(const CGRect& frame);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // Geometry. The frame is derived from center, bounds size and transform.
    CGRect frame() const;
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return m_bounds; }
    virtual void setBounds(const CGRect& bounds);
    CGPoint center() const { return m_center; }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(const CGAffineTransform& t);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<UIView> viewWithTag(int tag);

    // The tree.
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    UIView* superview() const { return m_superview; }
    UIWindow* window() const;
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView* sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void exchangeSubviewAtIndex(size_t index1, size_t index2);
    bool isDescendantOfView(const UIView* view) const;
    // Hooks for subclasses.
    virtual void willMoveToSuperview(UIView* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* subview) {}
    virtual void willRemoveSubview(UIView* subview) {}

    // Appearance.
    UIColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(UIColor color);
    CALayer& layer() { return m_layer; }
    const CALayer& layer() const { return m_layer; }
    bool clipsToBounds() const { return m_layer.masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer.setMasksToBounds(clips); }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }

    // Drawing: the whole tree is drawn on each render, so setNeedsDisplay only marks the view
    // for a window that redraws on demand.
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    // Draws the view's own content in bounds coordinates into UIGraphicsGetCurrentContext().
    virtual void drawRect(const CGRect& rect) {}
    void didDisplay() { m_needsDisplay = false; }

    // Layout. A view in a window is laid out on the run loop's next turn, as on the phone;
    // layoutIfNeeded lays out at once.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Lays out this view, then its subviews, where marked.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual CGSize sizeThatFits(CGSize size) const { return m_bounds.size; }
    void sizeToFit();
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool a) { m_autoresizesSubviews = a; }

    // Coordinates. A null view means the window (the root of this tree).
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
    CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;
    CGPoint convertPointToWindow(CGPoint point) const;
    CGPoint convertPointFromWindow(CGPoint point) const;

    // Gesture recognizers watch the touches on this view and its subviews.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Touches. hitTest answers the deepest visible, interactive view under the point.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event);
    // A mouse wheel turned over the view by (dx, dy) steps at `point`; true when the view took it.
    virtual bool scrollWheel(CGPoint point, CGFloat dx, CGFloat dy) { return false; }
    virtual bool pointInside(CGPoint point, UIEvent* event) const { return m_bounds.contains(point); }

    // The controller whose view this is comes next in the chain, then the superview.
    UIResponder* nextResponder() const override;
    UIViewController* viewController() const { return m_viewController; }
    void setViewController(UIViewController* controller) { m_viewController = controller; }

    // Block animations on the run loop's clock. The changes made in `animations` take effect in
    // the model at once (hit-testing and getters see the end values) while the screen shows
    // each changed centre, bounds, alpha and transform moving there from where it was shown,
    // along the options' curve. `completion` runs once when they stop: finished = true at
    // their natural end, false when one was removed or taken over by a later animation of the
    // same property.
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animateWithDuration(double duration, const Animations& animations, Completion completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const Animations& animations, Completion completion = {});

    // Begin/commit animation blocks. The delegate is kept alive until the animation stops and
    // the did-stop call reaches it only when both are set, with the block's identifier and
    // context. The curve paces the shown changes and a view transition alike.
    using DidStop = std::function<void(const std::string& animationID, bool finished, void* context)>;
    static void beginAnimations(const std::string& animationID, void* context = nullptr);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(UIViewAnimationCurve curve);
    static void setAnimationDelegate(std::shared_ptr<void> delegate);
    static void setAnimationDidStopSelector(DidStop didStop);
    // The view turns over like a card while the block runs: its look when this is called on
    // one side, its look at the end on the other. The cache flag changes nothing here.
    static void setAnimationTransition(UIViewAnimationTransition transition, UIView* view, bool cache);
    static void commitAnimations();

private:
    void boundsSizeChanged(CGSize oldSize);
    void autoresize(CGSize oldSuperSize, CGSize newSuperSize);
    void attach(const std::shared_ptr<UIView>& view, size_t index);
    void detach(UIView* child);
    static void notifyWindowChange(UIView& root);
    size_t indexOf(const UIView* view) const;
    // From this view's coordinates to its superview's.
    CGPoint toSuperview(CGPoint p) const;
    CGPoint fromSuperview(CGPoint p) const;

    CGRect m_bounds;
    CGPoint m_center;
    CGAffineTransform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    int m_tag = 0;
    std::vector<std::shared_ptr<UIView>> m_subviews;
    UIView* m_superview = nullptr;
    UIViewController* m_viewController = nullptr;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    UIColor m_backgroundColor = UIColor::clearColor();
    CALayer m_layer{*this};
    bool m_userInteractionEnabled = true;
    bool m_exclusiveTouch = false;
    bool m_needsDisplay = true;
    bool m_needsLayout = true;
    unsigned m_autoresizingMask = UIViewAutoresizingNone;
    bool m_autoresizesSubviews = true;
};

} // namespace lumora
