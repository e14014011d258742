/*
 * Moves views by setting their start frames at once and then their end frames inside a UIView
 * animation block. The single-view slides go through slideOne, which works out the place outside,
 * and then slide; the two-view slides call slide directly, and the marquee and the fade go
 * straight to animate. A view's frame at the time of the call is its resting place when it appears
 * and its starting place when it disappears. When a needed view is null the call returns before
 * any block is begun, so the did-stop call is not made either.
 */
#include "shell/ui/CommonAnimation.h"

#include "platform/ui/UIScreen.h"

#include <utility>

using namespace lumora;

namespace {

// One view's move: where it starts and where the animation takes it.
struct Move {
    // Not owned: slide uses it only until it returns, while the caller's shared pointer keeps the
    // view alive.
    UIView* view;
    CGRect from, to;
};

// A frame moved by a multiple of the view's own width (dx) and height (dy).
CGRect shifted(const UIView& view, CGFloat dx, CGFloat dy)
{
    // For example, a frame at y 20 and 44 high with dy -1 goes to y -24, and one at x 0 and 320
    // wide with dx 1 goes to x 320.
    CGRect f = view.frame();
    f.origin.x += dx * f.size.width;
    f.origin.y += dy * f.size.height;
    return f;
}

void animate(double duration, const std::string& animationID, CommonAnimation::Delegate delegate,
             CommonAnimation::DidStop fun, UIViewAnimationCurve curve, const std::function<void()>& changes)
{
    // The settings must come after the block is begun and before the changes, because they apply
    // to what is changed up to the commit. The changes run before this function returns, which is
    // why callers can capture their locals by reference.
    UIView::beginAnimations(animationID);
    UIView::setAnimationDuration(duration);
    UIView::setAnimationDelegate(std::move(delegate));
    UIView::setAnimationDidStopSelector(std::move(fun));
    UIView::setAnimationCurve(curve);
    changes();
    UIView::commitAnimations();
}

void slide(double duration, std::initializer_list<Move> moves, const std::string& animationID,
           CommonAnimation::Delegate delegate, CommonAnimation::DidStop fun, UIViewAnimationCurve curve)
{
    // All views are checked before the first is moved, so a missing one cannot leave the others at
    // their start frames.
    for (const Move& m : moves)
        if (!m.view)
            return;
    // Set outside the animation block, so the views jump to their start without being seen to
    // travel there.
    for (const Move& m : moves)
        m.view->setFrame(m.from);
    animate(duration, animationID, std::move(delegate), std::move(fun), curve, [&] {
        for (const Move& m : moves)
            m.view->setFrame(m.to);
    });
}

// Slides a view in from (appear) or out to a side given as a multiple of its size.
void slideOne(double duration, UIView* view, bool appear, CGFloat dx, CGFloat dy, const std::string& animationID,
              CommonAnimation::Delegate delegate, CommonAnimation::DidStop fun, UIViewAnimationCurve curve)
{
    if (!view)
        return;
    // Both frames are read before slide moves the view; afterwards the resting place could no
    // longer be told from the view. A disappeared view keeps its outside frame, so the caller must
    // put its frame back before letting it appear again, or it would come to rest outside.
    const CGRect frame = view->frame();
    const CGRect away = shifted(*view, dx, dy);
    slide(duration, {{view, appear ? away : frame, appear ? frame : away}}, animationID, std::move(delegate),
          std::move(fun), curve);
}

} // namespace

void CommonAnimation::MarqueeAnimationFromRight(double duration, Views parent, Views child,
                                                const std::string& animationID, Delegate delegate, DidStop fun)
{
    if (!parent || !child)
        return;
    parent->setHidden(false);
    parent->addSubview(child);
    // The size must be settled first, because the end position is taken from the width. The child
    // keeps its own y.
    child->sizeToFit();
    CGRect f = child->frame();
    f.origin.x = UIScreen::mainScreen().bounds().size.width;
    child->setFrame(f);
    // On a screen 320 wide a child 150 wide runs from x 320 to -150, which is 470 points. The
    // duration is fixed, so a longer child moves faster.
    animate(duration, animationID, std::move(delegate), std::move(fun), UIViewAnimationCurveLinear, [&] {
        CGRect end = child->frame();
        end.origin.x = -end.size.width;
        child->setFrame(end);
    });
}

void CommonAnimation::AppearFromRight(double duration, Views view, const std::string& animationID, Delegate delegate,
                                      DidStop fun)
{
    slideOne(duration, view.get(), true, 1, 0, animationID, std::move(delegate), std::move(fun), UIViewAnimationCurveEaseIn);
}

void CommonAnimation::DisappearFromRight(double duration, Views view, const std::string& animationID,
                                         Delegate delegate, DidStop fun)
{
    slideOne(duration, view.get(), false, 1, 0, animationID, std::move(delegate), std::move(fun),
             UIViewAnimationCurveEaseIn);
}

void CommonAnimation::AppearFromTop(double duration, Views view, const std::string& animationID, Delegate delegate,
                                    DidStop fun)
{
    slideOne(duration, view.get(), true, 0, -1, animationID, std::move(delegate), std::move(fun),
             UIViewAnimationCurveEaseIn);
}

void CommonAnimation::DisappearFromTop(double duration, Views view, const std::string& animationID, Delegate delegate,
                                       DidStop fun)
{
    slideOne(duration, view.get(), false, 0, -1, animationID, std::move(delegate), std::move(fun),
             UIViewAnimationCurveEaseIn);
}

void CommonAnimation::AppearFromBottom(double duration, Views view, const std::string& animationID, Delegate delegate,
                                       DidStop fun)
{
    slideOne(duration, view.get(), true, 0, 1, animationID, std::move(delegate), std::move(fun),
             UIViewAnimationCurveEaseInOut);
}

void CommonAnimation::DisappearFromBottom(double duration, Views view, const std::string& animationID,
                                          Delegate delegate, DidStop fun)
{
    slideOne(duration, view.get(), false, 0, 1, animationID, std::move(delegate), std::move(fun),
             UIViewAnimationCurveEaseInOut);
}

void CommonAnimation::AppearFromTopAndBottom(double duration, Views top, Views bottom, const std::string& animationID,
                                             Delegate delegate, DidStop fun)
{
    if (!top || !bottom)
        return;
    // Each view is shifted by its own height: a top bar 44 high starts 44 points higher and a
    // bottom bar 49 high starts 49 points lower. Both moves share one block, so the did-stop call
    // is set once for the pair.
    slide(duration, {{top.get(), shifted(*top, 0, -1), top->frame()}, {bottom.get(), shifted(*bottom, 0, 1), bottom->frame()}},
          animationID, std::move(delegate), std::move(fun), UIViewAnimationCurveEaseInOut);
}

void CommonAnimation::DisappearFromTopAndBottom(double duration, Views top, Views bottom,
                                                const std::string& animationID, Delegate delegate, DidStop fun)
{
    if (!top || !bottom)
        return;
    // The frames are all computed while the list is built, before slide touches either view.
    slide(duration, {{top.get(), top->frame(), shifted(*top, 0, -1)}, {bottom.get(), bottom->frame(), shifted(*bottom, 0, 1)}},
          animationID, std::move(delegate), std::move(fun), UIViewAnimationCurveEaseIn);
}

void CommonAnimation::FadeInAndOut(double duration, Views parent, Views child, const std::string& animationID,
                                   Delegate delegate, DidStop fun)
{
    if (!parent || !child)
        return;
    parent->addSubview(child);
    // The fade starts from whatever alpha the child has: one at 0 fades in, while one at 1 only
    // dims a little.
    animate(duration, animationID, std::move(delegate), std::move(fun), UIViewAnimationCurveEaseIn,
            [&] { child->setAlpha(0.8); });
}
