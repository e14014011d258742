/*
 * Keeps a tree of views with their geometry, order, layout marks, hit testing and coordinate
 * conversion. Position is stored as center, bounds and transform; frame is computed from them, and
 * setFrame writes back into center and bounds. Views join a parent through attach and are removed
 * through detach, which keep m_subviews and m_superview in step. A size change marks the view for
 * layout and resizes its children by their masks. Geometry setters tell ViewAnimations before
 * storing a new value, and the animation functions forward to the block that ViewAnimations has
 * open between begin and commit.
 */
#include "platform/ui/UIView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewAnimations.h"

#include <algorithm>

namespace lumora {

UIView::UIView(const CGRect& frame)
{
    m_bounds = {{0, 0}, frame.size};
    m_center = {frame.midX(), frame.midY()};
}

UIView::~UIView()
{
    forgetAccessibilityLabel(*this);
    // Others may still hold the children and recognizers, and their back pointers are plain, so
    // they are cleared here rather than left dangling.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->m_view = nullptr;
}

CGRect UIView::frame() const
{
    // The rectangle is laid around zero so that the transform turns and scales about the center.
    // With no transform, bounds of 100 by 40 and center (60, 30) give the origin (10, 10).
    CGRect local = CGRectMake(-m_bounds.size.width / 2, -m_bounds.size.height / 2, m_bounds.size.width,
                              m_bounds.size.height);
    return m_transform.apply(local).offsetBy(m_center.x, m_center.y);
}

void UIView::setFrame(const CGRect& frame)
{
    // Noted before the fields change, while the old values can still be read.
    ViewAnimations::noteChange(*this, "position");
    ViewAnimations::noteChange(*this, "bounds");
    m_center = {frame.midX(), frame.midY()};
    // A pure move skips this, leaving the layout mark and the children alone.
    if (m_bounds.size != frame.size) {
        CGSize old = m_bounds.size;
        m_bounds.size = frame.size;
        boundsSizeChanged(old);
    }
}

void UIView::setBounds(const CGRect& bounds)
{
    ViewAnimations::noteChange(*this, "bounds");
    CGSize old = m_bounds.size;
    m_bounds = bounds;
    if (old != bounds.size)
        boundsSizeChanged(old);
}

void UIView::setCenter(CGPoint center)
{
    ViewAnimations::noteChange(*this, "position");
    m_center = center;
}

void UIView::setTransform(const CGAffineTransform& t)
{
    ViewAnimations::noteChange(*this, "transform");
    m_transform = t;
    m_layer.viewTransformChanged();
}

void UIView::setAlpha(double alpha)
{
    ViewAnimations::noteChange(*this, "opacity");
    m_alpha = std::clamp(alpha, 0.0, 1.0);
}

void UIView::setBackgroundColor(UIColor color)
{
    ViewAnimations::noteChange(*this, "backgroundColor");
    m_backgroundColor = color;
}

void UIView::boundsSizeChanged(CGSize oldSize)
{
    // Marked even when the children are not autoresized, since layoutSubviews may depend on the
    // size.
    setNeedsLayout();
    if (!m_autoresizesSubviews)
        return;
    for (auto& child : m_subviews)
        child->autoresize(oldSize, m_bounds.size);
}

// Spreads the change of the superview's size over the flexible parts, in proportion to their
// current lengths (evenly when they are all zero).
void UIView::autoresize(CGSize oldSuper, CGSize newSuper)
{
    if (m_autoresizingMask == UIViewAutoresizingNone)
        return;
    // Works on one axis at a time. With lead 20, length 60, trail 20 and delta 40, a flexible lead
    // and length total 80, so lead grows by 10 and length by 30; the trail stays 20 in the new
    // width of 140.
    auto spread = [](CGFloat& lead, CGFloat& length, CGFloat trail, bool flexLead, bool flexLength,
                     bool flexTrail, CGFloat delta) {
        CGFloat parts[3] = {flexLead ? lead : 0, flexLength ? length : 0, flexTrail ? trail : 0};
        int flexible = int(flexLead) + int(flexLength) + int(flexTrail);
        if (flexible == 0 || delta == 0)
            return;
        CGFloat total = parts[0] + parts[1] + parts[2];
        auto share = [&](int i, bool flex) {
            if (!flex)
                return 0.0;
            // With nothing to be proportional to, each flexible part gets the same: two zero
            // margins and a delta of 10 give 5 each. Negative margins that bring the total to 0 or
            // below end here too.
            return total > 0 ? delta * parts[i] / total : delta / flexible;
        };
        // The shares come from the copies in parts, so changing lead does not affect length. The
        // trail is not written, being whatever remains.
        lead += share(0, flexLead);
        length += share(1, flexLength);
    };
    CGRect f = frame();
    unsigned m = m_autoresizingMask;
    CGFloat x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
    spread(x, w, oldSuper.width - f.maxX(), m & UIViewAutoresizingFlexibleLeftMargin,
           m & UIViewAutoresizingFlexibleWidth, m & UIViewAutoresizingFlexibleRightMargin,
           newSuper.width - oldSuper.width);
    spread(y, h, oldSuper.height - f.maxY(), m & UIViewAutoresizingFlexibleTopMargin,
           m & UIViewAutoresizingFlexibleHeight, m & UIViewAutoresizingFlexibleBottomMargin,
           newSuper.height - oldSuper.height);
    setFrame(CGRectMake(x, y, w, h));
}

std::shared_ptr<UIView> UIView::viewWithTag(int tag)
{
    // Tags start at 0, so a search for 0 finds the first view whose tag was left alone.
    if (m_tag == tag)
        return weak_from_this().lock();
    for (auto& child : m_subviews)
        if (auto found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

UIWindow* UIView::window() const
{
    const UIView* v = this;
    while (v->m_superview)
        v = v->m_superview;
    // The topmost view need not be a window; the cast then gives null, meaning the tree is not in
    // one.
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(v));
}

size_t UIView::indexOf(const UIView* view) const
{
    // A view that is not a direct subview gives m_subviews.size(), which callers must test before
    // using the index.
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    return static_cast<size_t>(it - m_subviews.begin());
}

void UIView::attach(const std::shared_ptr<UIView>& view, size_t index)
{
    // Putting an ancestor under its own descendant would close a loop, and the walks up through
    // m_superview would never end.
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    // Read before the old parent lets go, to compare once the view has its new place.
    UIWindow* oldWindow = view->window();
    if (view->m_superview == this) {
        // Moving within this view: only the order changes; the index counts the others.
        size_t old = indexOf(view.get());
        m_subviews.erase(m_subviews.begin() + old);
        // Erasing shifts the later views down by one. In [A, B, C], moving A to index 2 becomes
        // index 1 after the erase and gives [B, A, C].
        if (old < index)
            --index;
        m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
        return;
    }
    view->willMoveToSuperview(this);
    if (view->m_superview)
        view->m_superview->detach(view.get());
    m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
    view->m_superview = this;
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // A move between two parents in the same window is not a window change, so the hooks stay
    // silent.
    if (view->window() != oldWindow)
        notifyWindowChange(*view);
    // A mark made outside a window had nobody to schedule it, so it is repeated now.
    if (view->m_needsLayout)
        view->setNeedsLayout();  // a view new to a window gets its first layout on the next turn
}

void UIView::detach(UIView* child)
{
    // The hook runs first, while the child is still in the list and still knows its superview.
    willRemoveSubview(child);
    size_t i = indexOf(child);
    if (i < m_subviews.size())
        m_subviews.erase(m_subviews.begin() + i);
    child->m_superview = nullptr;
}

void UIView::notifyWindowChange(UIView& root)
{
    root.didMoveToWindow();
    // Walks a copy, so a hook may add or remove subviews without upsetting the loop.
    for (auto& child : std::vector(root.m_subviews))
        notifyWindowChange(*child);
}

void UIView::addSubview(const std::shared_ptr<UIView>& view)
{
    attach(view, m_subviews.size());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t index)
{
    attach(view, index);
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    size_t i = indexOf(sibling);
    // The sibling's own index puts the view just behind it; an unknown sibling puts the view in
    // front of all the others.
    attach(view, i < m_subviews.size() ? i : m_subviews.size());
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const UIView* sibling)
{
    size_t i = indexOf(sibling);
    attach(view, i < m_subviews.size() ? i + 1 : m_subviews.size());
}

void UIView::removeFromSuperview()
{
    if (!m_superview)
        return;
    // The superview may own the last reference, so this one keeps the view alive through the hooks
    // after detach.
    auto keep = weak_from_this().lock();
    // Must be asked before detaching, when the path up to the window still exists.
    bool hadWindow = window() != nullptr;
    willMoveToSuperview(nullptr);
    m_superview->detach(this);
    didMoveToSuperview();
    if (hadWindow)
        notifyWindowChange(*this);
}

void UIView::bringSubviewToFront(const UIView* view)
{
    size_t i = indexOf(view);
    // The end of the list is the front. Bringing B forward in [A, B, C, D] gives [A, C, D, B], the
    // others keeping their order.
    if (i < m_subviews.size())
        std::rotate(m_subviews.begin() + i, m_subviews.begin() + i + 1, m_subviews.end());
}

void UIView::sendSubviewToBack(const UIView* view)
{
    size_t i = indexOf(view);
    // Sending C back in [A, B, C, D] gives [C, A, B, D].
    if (i < m_subviews.size())
        std::rotate(m_subviews.begin(), m_subviews.begin() + i, m_subviews.begin() + i + 1);
}

void UIView::exchangeSubviewAtIndex(size_t index1, size_t index2)
{
    if (index1 < m_subviews.size() && index2 < m_subviews.size())
        std::swap(m_subviews[index1], m_subviews[index2]);
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    // The walk starts at this view, so a view counts as its own descendant.
    for (const UIView* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

void UIView::setNeedsLayout()
{
    m_needsLayout = true;
    if (UIWindow* w = window())
        w->scheduleLayout();
}

void UIView::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so a mark made during layoutSubviews survives for a later pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // Children are visited even when this view was not marked, as a mark does not spread upward.
    // The copy lets a child's layout change the list.
    for (auto& child : std::vector(m_subviews))
        child->layoutIfNeeded();
}

void UIView::sizeToFit()
{
    CGSize size = sizeThatFits(m_bounds.size);
    CGRect f = frame();
    setFrame({f.origin, size});
}

CGPoint UIView::toSuperview(CGPoint p) const
{
    // Taking off the bounds origin is what scrolls content. With bounds origin (0, 100), size 50
    // by 50 and center (25, 25), the point (10, 120) lands at (10, 20) when there is no transform.
    CGPoint fromCenter{p.x - m_bounds.origin.x - m_bounds.size.width / 2,
                       p.y - m_bounds.origin.y - m_bounds.size.height / 2};
    CGPoint t = m_transform.apply(fromCenter);
    return {t.x + m_center.x, t.y + m_center.y};
}

CGPoint UIView::fromSuperview(CGPoint p) const
{
    // Undoes toSuperview in reverse order: center, transform, then half the size and the bounds
    // origin.
    CGPoint t = m_transform.inverted().apply(CGPoint{p.x - m_center.x, p.y - m_center.y});
    return {t.x + m_bounds.origin.x + m_bounds.size.width / 2, t.y + m_bounds.origin.y + m_bounds.size.height / 2};
}

CGPoint UIView::convertPointToWindow(CGPoint p) const
{
    // Stops at the root without applying its own center or transform, since its coordinates are
    // the window's.
    for (const UIView* v = this; v->m_superview; v = v->m_superview)
        p = v->toSuperview(p);
    return p;
}

CGPoint UIView::convertPointFromWindow(CGPoint p) const
{
    // The recursion reaches the root first, then converts one level at a time on the way back
    // down.
    if (m_superview)
        p = m_superview->convertPointFromWindow(p);
    else
        return p;
    return fromSuperview(p);
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    // Goes by way of the root, so both views must be in the same tree for the result to mean
    // anything.
    CGPoint inRoot = convertPointToWindow(point);
    return view ? view->convertPointFromWindow(inRoot) : inRoot;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    CGPoint inRoot = view ? view->convertPointToWindow(point) : point;
    return convertPointFromWindow(inRoot);
}

CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const
{
    // Corners are converted one by one, because under a rotation no single offset fits the whole
    // rectangle.
    return mapRectCorners(rect, [&](CGPoint p) { return convertPointToView(p, view); });
}

CGRect UIView::convertRectFromView(const CGRect& rect, const UIView* view) const
{
    return mapRectCorners(rect, [&](CGPoint p) { return convertPointFromView(p, view); });
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer || recognizer->m_view == this)
        return;
    // A recognizer has one view at a time, so the old one gives it up first. The caller's shared
    // pointer keeps it alive meanwhile.
    if (recognizer->m_view)
        recognizer->m_view->removeGestureRecognizer(recognizer.get());
    recognizer->m_view = this;
    m_gestureRecognizers.push_back(recognizer);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer)
{
    std::erase_if(m_gestureRecognizers, [&](auto& r) {
        if (r.get() != recognizer)
            return false;
        r->m_view = nullptr;
        return true;
    });
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, UIEvent* event)
{
    // Failing here shuts out the whole subtree, including children that reach outside these
    // bounds.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01 || !pointInside(point, event))
        return nullptr;
    // Goes from the last subview to the first, so the one in front wins where siblings overlap.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it)
        if (auto hit = (*it)->hitTest((*it)->fromSuperview(point), event))
            return hit;
    return weak_from_this().lock();
}

UIResponder* UIView::nextResponder() const
{
    if (m_viewController)
        return m_viewController;
    return m_superview;
}

void UIView::animateWithDuration(double duration, const Animations& animations, Completion completion)
{
    animateWithDuration(duration, 0, UIViewAnimationOptionNone, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned options, const Animations& animations,
                                 Completion completion)
{
    // The settings apply to the block opened here, so they must come between begin and commit.
    ViewAnimations::begin();
    ViewAnimations::setDuration(duration);
    ViewAnimations::setDelay(delay);
    // The curve sits in bits 16 and 17: EaseOut, 2 << 16, gives 2, the value of
    // UIViewAnimationCurveEaseOut. The mask drops the other options.
    ViewAnimations::setCurve(static_cast<int>((options >> 16) & 3));
    ViewAnimations::setCompletion(std::move(completion));
    if (animations)
        animations();
    ViewAnimations::commit();
}

void UIView::beginAnimations(const std::string& animationID, void* context)
{
    ViewAnimations::begin(animationID, context);
}

void UIView::setAnimationDuration(double seconds)
{
    ViewAnimations::setDuration(seconds);
}

void UIView::setAnimationDelay(double seconds)
{
    ViewAnimations::setDelay(seconds);
}

void UIView::setAnimationCurve(UIViewAnimationCurve curve)
{
    ViewAnimations::setCurve(curve);
}

void UIView::setAnimationDelegate(std::shared_ptr<void> delegate)
{
    ViewAnimations::setDelegate(std::move(delegate));
}

void UIView::setAnimationDidStopSelector(DidStop didStop)
{
    ViewAnimations::setDidStop(std::move(didStop));
}

void UIView::setAnimationTransition(UIViewAnimationTransition transition, UIView* view, bool cache)
{
    // Without a view or with the None transition, no flip is set and the block animates only its
    // other changes.
    if (view && transition != UIViewAnimationTransitionNone)
        ViewAnimations::setFlip(*view, transition == UIViewAnimationTransitionFlipFromLeft ? kCATransitionFromLeft
                                                                                           : kCATransitionFromRight);
}

void UIView::commitAnimations()
{
    ViewAnimations::commit();
}

} // namespace lumora
