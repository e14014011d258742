/*
 * Slides a centre view sideways to uncover a left or right drawer beneath it. m_side names the
 * uncovered drawer and m_fraction how far it is open, from 0 to 1; applyFraction turns the two
 * into the centre's position. Opening and closing go through moveTo, which keeps one timer and one
 * completion at a time, and finishMovement ends both. A pan drives applyFraction directly and
 * leaves the remaining stretch to panEnded. uncover must set the side before the centre moves, and
 * the side is cleared when a closing movement finishes or the open drawer is taken away.
 */
#include "platform/ui/DrawerController.h"

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace lumora {

DrawerController::DrawerController(std::shared_ptr<UIViewController> center, std::shared_ptr<UIViewController> left,
                                   std::shared_ptr<UIViewController> right)
    : m_center(std::move(center)), m_left(std::move(left)), m_right(std::move(right))
{
    for (auto* c : {&m_center, &m_left, &m_right})
        if (*c)
            addChildViewController(*c);
}

DrawerController::~DrawerController()
{
    // A movement cut off here does not call its completion.
    if (m_timer)
        m_timer->invalidate();
}

DrawerController* DrawerController::containing(const UIViewController* controller)
{
    // The search starts at the controller itself, so a drawer controller finds itself, and the
    // nearest one wins when they are nested.
    for (auto* c = controller; c; c = c->parentViewController())
        if (auto* drawer = dynamic_cast<const DrawerController*>(c))
            return const_cast<DrawerController*>(drawer);
    return nullptr;
}

std::shared_ptr<UIViewController> DrawerController::drawerViewController(DrawerSide side) const
{
    return side == DrawerSide::Left ? m_left : side == DrawerSide::Right ? m_right : nullptr;
}

void DrawerController::loadView()
{
    auto container = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    m_centerContainer = std::make_shared<UIView>(container->bounds());
    m_centerContainer->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(m_centerContainer);
    // Not added to the view tree yet: applyFraction puts it over the centre while a drawer is
    // open, where it catches touches in place of the content.
    m_touchShield = std::make_shared<UIView>(m_centerContainer->bounds());
    m_touchShield->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    auto pan = std::make_shared<UIPanGestureRecognizer>();
    // Without a shared owner there is nothing to hand to the recognizers: the pan is not installed
    // and the tap has no target, while opening and closing by call still work.
    if (auto self = std::static_pointer_cast<DrawerController>(weak_from_this().lock())) {
        tap->addTarget(self, &DrawerController::centerTapped);
        pan->addTarget(self, &DrawerController::panned);
        pan->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self));
        container->addGestureRecognizer(pan);
    }
    m_touchShield->addGestureRecognizer(tap);
    setView(container);
}

void DrawerController::viewDidLoad()
{
    installCenter();
}

void DrawerController::installCenter()
{
    // Before the view is loaded there is no container; viewDidLoad then installs the centre later.
    if (!m_center || !m_centerContainer)
        return;
    auto view = m_center->view();
    view->setFrame(m_centerContainer->bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Index 0 keeps the view beneath the touch shield, which is already there when the centre is
    // exchanged while a drawer is open.
    m_centerContainer->insertSubview(view, 0);
    m_center->didMoveToParentViewController(this);
}

bool DrawerController::isShown() const
{
    // Asks for the view without loading it, so that a mere question does not build the interface.
    UIWindow* w = viewIfLoaded() ? viewIfLoaded()->window() : nullptr;
    return w && !w->isHidden();
}

void DrawerController::setCenterViewController(std::shared_ptr<UIViewController> center)
{
    if (center == m_center)
        return;
    // A copy is needed: replaceChild takes the old controller by reference and still uses it after
    // the callback has overwritten m_center.
    auto old = m_center;
    replaceChild(old, center, isShown(), [&] {
        m_center = center;
        if (m_center)
            installCenter();
    });
}

void DrawerController::replaceChild(const std::shared_ptr<UIViewController>& old,
                                    const std::shared_ptr<UIViewController>& replacement, bool shown,
                                    const std::function<void()>& install)
{
    // Both transitions begin before the views change and end after install, so the two
    // controllers' appearance callbacks enclose the exchange. Either controller may be null, and
    // nothing is announced while the drawer is not on screen.
    if (shown) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (replacement)
            replacement->beginAppearanceTransition(true, false);
    }
    if (old) {
        // Only from where this drawer put it: a view moved elsewhere since stays there.
        if (auto v = old->viewIfLoaded();
            v && v->superview() && (v->superview() == m_centerContainer.get() || v->superview() == viewIfLoaded().get()))
            v->removeFromSuperview();
        old->removeFromParentViewController();
    }
    if (replacement)
        addChildViewController(replacement);
    install();
    if (shown) {
        if (old)
            old->endAppearanceTransition();
        if (replacement)
            replacement->endAppearanceTransition();
    }
}

void DrawerController::setCenterViewController(std::shared_ptr<UIViewController> center, bool withCloseAnimation,
                                               Completion completion)
{
    // The exchange happens at once, wherever the centre stands, so it is the new centre that
    // slides back.
    setCenterViewController(std::move(center));
    closeDrawerAnimated(withCloseAnimation, std::move(completion));
}

void DrawerController::setLeftDrawerViewController(std::shared_ptr<UIViewController> controller)
{
    setDrawerViewController(DrawerSide::Left, std::move(controller));
}

void DrawerController::setRightDrawerViewController(std::shared_ptr<UIViewController> controller)
{
    setDrawerViewController(DrawerSide::Right, std::move(controller));
}

void DrawerController::setDrawerViewController(DrawerSide side, std::shared_ptr<UIViewController> controller)
{
    auto& slot = side == DrawerSide::Left ? m_left : m_right;
    if (slot == controller)
        return;
    const bool open = m_side == side;
    auto old = slot;
    replaceChild(old, controller, open && isShown(), [&] {
        slot = controller;
        if (!open)
            return;
        if (slot) {
            // The replacement is laid out in the old one's place and the centre stays at the
            // fraction it had.
            uncover(side);
            applyFraction(m_fraction);
            return;
        }
        // No drawer to show: the side is closed where it stood, without a movement.
        finishMovement(false);
        // Cleared before applyFraction, which then puts the centre back at x = 0, removes the
        // shield and skips the visual state callback.
        m_side = DrawerSide::None;
        applyFraction(0);
    });
}

CGFloat DrawerController::maximumWidth(DrawerSide side) const
{
    return side == DrawerSide::Left ? m_maxLeftWidth : side == DrawerSide::Right ? m_maxRightWidth : 0;
}

void DrawerController::setMaximumLeftDrawerWidth(CGFloat width)
{
    // The fraction is kept and the width changes under it: a fully open drawer going from 200 to
    // 260 moves the centre to 260 at once.
    m_maxLeftWidth = std::max<CGFloat>(0, width);
    if (m_side == DrawerSide::Left)
        applyFraction(m_fraction);
}

void DrawerController::setMaximumRightDrawerWidth(CGFloat width)
{
    m_maxRightWidth = std::max<CGFloat>(0, width);
    if (m_side == DrawerSide::Right)
        applyFraction(m_fraction);
}

CGFloat DrawerController::visibleLeftDrawerWidth() const
{
    return m_side == DrawerSide::Left ? m_fraction * m_maxLeftWidth : 0;
}

CGFloat DrawerController::visibleRightDrawerWidth() const
{
    return m_side == DrawerSide::Right ? m_fraction * m_maxRightWidth : 0;
}

void DrawerController::openDrawerSide(DrawerSide side, bool animated, Completion completion)
{
    auto drawer = drawerViewController(side);
    if (!drawer) {
        if (completion)
            completion(false);
        return;
    }
    // One side can be uncovered at a time. Without animation the close completes within this call
    // and clears m_side, which lets the new side be uncovered below.
    if (m_side != DrawerSide::None && m_side != side)
        closeDrawerAnimated(false);
    if (m_side == DrawerSide::None)
        uncover(side);
    if (isShown())
        drawer->beginAppearanceTransition(true, animated);
    // The capture keeps the drawer alive until the movement ends. An interrupted movement does not
    // end the appearance transition: when a pan cuts in, panEnded starts the movement that does.
    moveTo(1, animated, [drawer, completion = std::move(completion)](bool finished) {
        if (finished)
            drawer->endAppearanceTransition();
        if (completion)
            completion(finished);
    });
}

// Puts the side's drawer under the centre; the centre has not moved yet.
void DrawerController::uncover(DrawerSide side)
{
    // This comes first because it loads the view if needed, and with it m_centerContainer, used
    // below.
    auto container = view();
    m_side = side;
    auto drawerView = drawerViewController(side)->view();
    CGFloat width = maximumWidth(side);
    // A right drawer sits flush with the right edge: 280 wide in a container of 400, it starts at
    // 120.
    CGFloat x = side == DrawerSide::Left ? 0 : container->bounds().width() - width;
    drawerView->setFrame(CGRectMake(x, 0, width, container->bounds().height()));
    container->insertSubviewBelow(drawerView, m_centerContainer.get());
}

void DrawerController::closeDrawerAnimated(bool animated, Completion completion)
{
    auto drawer = drawerViewController(m_side);
    // With no side open there is no drawer to find, and closing counts as done.
    if (!drawer) {
        if (completion)
            completion(true);
        return;
    }
    if (isShown())
        drawer->beginAppearanceTransition(false, animated);
    moveTo(0, animated, [this, drawer, completion = std::move(completion)](bool finished) {
        if (finished) {
            // Cleared no earlier than this, because moveTo and applyFraction read the side for the
            // distance and the direction.
            m_side = DrawerSide::None;
            if (auto v = drawer->viewIfLoaded())
                v->removeFromSuperview();
            drawer->endAppearanceTransition();
        }
        if (completion)
            completion(finished);
    });
}

void DrawerController::toggleDrawerSide(DrawerSide side, bool animated, Completion completion)
{
    // The side counts as open from the moment it is uncovered, so toggling a drawer that is still
    // opening closes it.
    if (m_side == side)
        closeDrawerAnimated(animated, std::move(completion));
    else
        openDrawerSide(side, animated, std::move(completion));
}

void DrawerController::moveTo(double target, bool animated, std::function<void(bool)> done)
{
    // Must run before the new callback is stored; otherwise the earlier movement's completion
    // would be lost and the new one told at once that it did not finish.
    finishMovement(false);
    m_movementDone = std::move(done);
    // In points, so that the speed stays the same whatever the stretch: from 0.25 to 1 of a 280
    // wide drawer is 210.
    double distance = std::abs(target - m_fraction) * maximumWidth(m_side);
    // A drawer not held by a shared pointer cannot be reached from a timer: it moves at once.
    std::weak_ptr<DrawerController> weak = std::static_pointer_cast<DrawerController>(weak_from_this().lock());
    if (!animated || distance <= 0 || weak.expired()) {
        applyFraction(target);
        finishMovement(true);
        return;
    }
    double duration = distance / kAnimationVelocity;
    // Rounding up keeps the timer's interval at or below kStepInterval, and the minimum of one
    // step avoids a division by zero below.
    int steps = std::max(1, static_cast<int>(std::ceil(duration / kStepInterval)));
    double start = m_fraction;
    m_step = 0;
    m_timer = Timer::scheduled(
        seconds(duration / steps), true,
        // The loop calls a copy of the callback, so the step count lives in the controller.
        [weak, start, target, steps](Timer& timer) {
            // Holding the controller for the whole step matters because callbacks run from it may
            // drop the last other reference.
            auto self = weak.lock();
            if (!self) {
                timer.invalidate();
                return;
            }
            int step = ++self->m_step;
            // The last step lands on the target itself: a remainder of the arithmetic would
            // leave a closed drawer's touch shield over the centre.
            self->applyFraction(step >= steps ? target : start + (target - start) * step / steps);
            if (step >= steps)
                self->finishMovement(true);
        },
        RunLoopMode::Common);
}

void DrawerController::finishMovement(bool finished)
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // Taken out of the member before it is called, since a completion may start another movement
    // and store its own there. With nothing pending this does nothing.
    if (auto done = std::exchange(m_movementDone, {}))
        done(finished);
}

void DrawerController::centerTapped()
{
    if (m_closeMask & DrawerCloseGestureModeTapCenterView)
        closeDrawerAnimated(true);
}

bool DrawerController::panStartsIn(unsigned mask, CGPoint point) const
{
    CGRect center = m_centerContainer->frame();
    bool inCenter = center.contains(point);
    // Counts within kBezelRange of either side of the centre view, wherever that view stands at
    // the moment.
    bool nearEdge = inCenter && (point.x - center.minX() <= kBezelRange || center.maxX() - point.x <= kBezelRange);
    bool onBar = false;
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(m_center); nav && !nav->isNavigationBarHidden()) {
        auto bar = nav->navigationBar();
        // The bar's bounds are converted to the root view, whose coordinates the point is in.
        onBar = bar->convertRectToView(bar->bounds(), viewIfLoaded().get()).contains(point);
    }
    bool onDrawer = false;
    // The drawer's frame runs on under the centre, so the part the centre covers is left out.
    if (auto drawer = drawerViewController(m_side); drawer && drawer->viewIfLoaded())
        onDrawer = drawer->viewIfLoaded()->frame().contains(point) && !inCenter;
    // The open and close masks share the bits of the three pans.
    return ((mask & DrawerOpenGestureModePanningCenterView) && inCenter) ||
           ((mask & DrawerOpenGestureModeBezelPanningCenterView) && nearEdge) ||
           ((mask & DrawerOpenGestureModePanningNavigationBar) && onBar) ||
           ((mask & DrawerCloseGestureModePanningDrawerView) && onDrawer);
}

bool DrawerController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    CGPoint point = touch->locationInView(view().get());
    // With nothing open there is no drawer to pan on, so that bit is removed from the open mask.
    if (m_side == DrawerSide::None)
        return panStartsIn(m_openMask & ~DrawerCloseGestureModePanningDrawerView, point);
    return panStartsIn(m_closeMask, point);
}

// Only sideways pans that no scroller under the finger takes, and from closed only towards a
// side that has a drawer.
bool DrawerController::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    auto* pan = dynamic_cast<UIPanGestureRecognizer*>(recognizer);
    if (!pan)
        return true;
    CGPoint t = pan->translationInView(view().get());
    // The sideways part must be strictly larger: a translation of (5, 5) does not begin a pan.
    if (std::abs(t.x) <= std::abs(t.y) || scrollerUnderTouchTakes(*pan, t.x))
        return false;
    // With a drawer open both directions are allowed, as the pan may close it or pull it further.
    return m_side != DrawerSide::None || drawerViewController(t.x > 0 ? DrawerSide::Left : DrawerSide::Right);
}

bool DrawerController::scrollerUnderTouchTakes(const UIGestureRecognizer& pan, CGFloat fingerX) const
{
    const auto touched = pan.touchedView();
    // Climbs from the touched view to the root view, excluding the latter. A scroller that is
    // disabled or has no room in this direction is passed over and its ancestors are asked.
    for (const UIView* v = touched.get(); v && v != viewIfLoaded().get(); v = v->superview()) {
        auto* scroller = dynamic_cast<const UIScrollView*>(v);
        if (!scroller || !scroller->isScrollEnabled())
            continue;
        // The content moves with the finger: rightwards it shows what lies before the offset.
        const CGFloat x = scroller->contentOffset().x, least = scroller->minimumContentOffset().x,
                      most = scroller->maximumContentOffset().x;
        // At offset 0 in a range of 0 to 300, a finger moving right leaves the pan to the drawer,
        // while one moving left is taken by the scroller.
        if (most > least && (fingerX > 0 ? x > least : x < most))
            return true;
    }
    return false;
}

void DrawerController::panned(UIGestureRecognizer* recognizer)
{
    auto* pan = static_cast<UIPanGestureRecognizer*>(recognizer);
    CGPoint t = pan->translationInView(view().get());
    switch (pan->state()) {
    case UIGestureRecognizerStateBegan:
        // The finger takes over a running movement where it stands, so the timer must stop first.
        finishMovement(false);
        if (m_side == DrawerSide::None) {
            // A finger moving right pulls out the left drawer. uncover needs a controller on that
            // side, which gestureRecognizerShouldBegin checked before letting the pan begin.
            uncover(t.x > 0 ? DrawerSide::Left : DrawerSide::Right);
            if (isShown())
                drawerViewController(m_side)->beginAppearanceTransition(true, true);
        }
        m_panStartFraction = m_fraction;
        // The translation gathered before the pan began is applied at once.
        [[fallthrough]];
    case UIGestureRecognizerStateChanged: {
        CGFloat width = maximumWidth(m_side);
        CGFloat towardsOpen = m_side == DrawerSide::Left ? t.x : -t.x;
        // On a 280 wide drawer, 70 points towards open from 0.5 give 0.75. A width of zero cannot
        // be divided by and counts as fully open.
        applyFraction(width > 0 ? std::clamp(m_panStartFraction + towardsOpen / width, 0.0, 1.0) : 1.0);
        break;
    }
    case UIGestureRecognizerStateEnded:
    // A cancelled pan settles like a finished one, so the drawer is not left halfway.
    case UIGestureRecognizerStateCancelled: {
        CGPoint v = pan->velocityInView(view().get());
        panEnded(m_side == DrawerSide::Left ? v.x : -v.x);
        break;
    }
    default: break;
    }
}

void DrawerController::panEnded(double velocityTowardsOpen)
{
    // A flick beyond kFlickVelocity decides by its direction, whatever the position; a slower
    // release goes to the nearer end, and exactly 0.5 closes.
    bool open = velocityTowardsOpen > kFlickVelocity    ? true
              : velocityTowardsOpen < -kFlickVelocity ? false
                                                        : m_fraction > 0.5;
    if (open)
        openDrawerSide(m_side, true);
    else
        closeDrawerAnimated(true);
}

void DrawerController::applyFraction(double fraction)
{
    m_fraction = fraction;
    // Before the view is loaded there is just the fraction to keep.
    if (m_centerContainer) {
        // The centre moves left for a right drawer: half of 280 gives x = -140.
        CGFloat x = m_side == DrawerSide::Left ? fraction * m_maxLeftWidth
                  : m_side == DrawerSide::Right ? -fraction * m_maxRightWidth : 0;
        CGRect frame = m_centerContainer->frame();
        frame.origin.x = x;
        m_centerContainer->setFrame(frame);
        // The shield is on the centre exactly while a side is open by more than zero; the
        // superview test avoids adding it again on each step.
        if (m_side == DrawerSide::None || fraction <= 0)
            m_touchShield->removeFromSuperview();
        else if (m_touchShield->superview() != m_centerContainer.get())
            m_centerContainer->addSubview(m_touchShield);
    }
    if (m_visualState && m_side != DrawerSide::None) {
        // The callback may release the last other reference to this controller, so one is held
        // until it returns.
        auto keep = weak_from_this().lock();
        m_visualState(*this, m_side, fraction);
    }
}

} // namespace lumora
