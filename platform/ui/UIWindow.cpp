/*
 * Keeps the key window and the stacking order of shown windows, swaps a window's root controller,
 * and carries touches to recognizers and views. Windows are tracked through weak pointers, so
 * these lists don't keep one alive. A touch is hit-tested once, in touchDown, which fixes its view
 * and recognizers; later phases go through deliver to the same targets. In each phase dispatch
 * serves the recognizers before the view. Root controllers get appearance calls only while the
 * window is visible or as makeKeyAndVisible shows it.
 */
#include "platform/ui/UIWindow.h"

#include "platform/foundation/RunLoop.h"

#include "platform/ui/ModalButtonView.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewController.h"

namespace lumora {

namespace {
std::weak_ptr<UIWindow> g_keyWindow;
// Windows once made visible, bottom to top; one made visible again goes to the top.
std::vector<std::weak_ptr<UIWindow>> g_windowOrder;

void moveToTop(const std::shared_ptr<UIWindow>& window)
{
    // Removes the window's old place along with windows that no longer exist, so it is listed
    // once: showing A again in A, B, C gives B, C, A.
    std::erase_if(g_windowOrder, [&](const std::weak_ptr<UIWindow>& w) {
        auto held = w.lock();
        return !held || held == window;
    });
    g_windowOrder.push_back(window);
}

// The lowest alert or action sheet the window shows, or null.
const UIView* lowestModal(const UIView& window)
{
    // Looks at direct subviews only, which is where addScreen needs a sibling to insert below.
    for (const auto& view : window.subviews())
        if (dynamic_cast<const ModalButtonView*>(view.get()))
            return view.get();
    return nullptr;
}
} // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame)
{
    // A new window starts hidden, so a root controller set now has its view placed without
    // appearance calls; makeKeyAndVisible makes them later.
    setHidden(true);
}

UIWindow::~UIWindow() = default;

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    // Read once, so that begin and end calls stay paired even if a hook shows or hides the window.
    bool visible = !isHidden();
    if (m_rootViewController && m_rootViewController->isViewLoaded()) {
        if (visible)
            m_rootViewController->beginAppearanceTransition(false, false);
        // The old view leaves between the two halves: still in place for viewWillDisappear, gone
        // by viewDidDisappear. A controller whose view was never loaded is skipped, not loaded
        // just to be removed.
        m_rootViewController->viewIfLoaded()->removeFromSuperview();
        if (visible)
            m_rootViewController->endAppearanceTransition();
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController)
        return;
    auto view = m_rootViewController->view();
    view->setFrame(bounds());
    if (visible)
        m_rootViewController->beginAppearanceTransition(true, false);
    addScreen(view);
    if (visible)
        m_rootViewController->endAppearanceTransition();
}

// Alerts and action sheets stand above the application's views until answered, as if in a
// window of their own: a screen shown while one is up goes in beneath it.
void UIWindow::addScreen(const std::shared_ptr<UIView>& view)
{
    // With a root view and an alert, the new view lands between them: root, new, alert.
    if (const UIView* modal = lowestModal(*this))
        insertSubviewBelow(view, modal);
    else
        addSubview(view);
}

void UIWindow::scheduleLayout()
{
    // Requests made before the posted task runs share one layout pass.
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    std::weak_ptr<UIView> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (auto window = std::static_pointer_cast<UIWindow>(weak.lock())) {
            // Cleared before the layout, so a request made during it posts another pass instead of
            // being dropped.
            window->m_layoutScheduled = false;
            window->layoutIfNeeded();
        }
    });
}

void UIWindow::makeKeyAndVisible()
{
    makeKeyWindow();
    // A window already visible just becomes key: it keeps its place in the order, and its
    // controller gets no second round of appearance calls.
    if (!isHidden())
        return;
    moveToTop(std::static_pointer_cast<UIWindow>(shared_from_this()));
    setHidden(false);
    if (m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void UIWindow::makeKeyWindow()
{
    // Locking the weak pointer doesn't throw, as shared_from_this would, if no shared_ptr owns the
    // window; there is then no key window.
    g_keyWindow = std::static_pointer_cast<UIWindow>(weak_from_this().lock());
}

bool UIWindow::isKeyWindow() const
{
    return g_keyWindow.lock().get() == this;
}

std::shared_ptr<UIWindow> UIWindow::keyWindow()
{
    return g_keyWindow.lock();
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::visibleWindows()
{
    std::vector<std::shared_ptr<UIWindow>> visible;
    for (auto& weak : g_windowOrder)
        if (auto window = weak.lock(); window && !window->isHidden())
            visible.push_back(window);
    return visible;
}

std::shared_ptr<UIWindow> UIWindow::windowAt(CGPoint screenPoint)
{
    auto windows = visibleWindows();
    // Goes from the top window down. A point is made relative to each window's origin: (10, 50)
    // becomes (10, 30) in a window at (0, 20). Where hitTest finds nothing, the window below gets
    // its turn.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CGPoint origin = (*it)->frame().origin;
        if ((*it)->hitTest(CGPointMake(screenPoint.x - origin.x, screenPoint.y - origin.y), nullptr))
            return *it;
    }
    return nullptr;
}

std::shared_ptr<UITouch> UIWindow::touchDown(CGPoint location, int tapCount)
{
    auto hit = hitTest(convertPointFromWindow(location), nullptr);
    if (!hit)
        return nullptr;
    auto touch = std::make_shared<UITouch>(hit, location, tapCount);
    // Chosen before the first dispatch and stored on the touch, so a finger that slides onto
    // another view still reports to these recognizers. The caller passes the returned touch to
    // touchMove, touchUp or touchCancel; null means nothing was hit.
    touch->setGestureRecognizers(recognizersFor(*hit, *touch));
    dispatch(touch, UITouchPhaseBegan);
    return touch;
}

void UIWindow::touchMove(const std::shared_ptr<UITouch>& touch, CGPoint location)
{
    deliver(touch, location, UITouchPhaseMoved);
}

void UIWindow::touchUp(const std::shared_ptr<UITouch>& touch, CGPoint location)
{
    deliver(touch, location, UITouchPhaseEnded);
}

void UIWindow::touchCancel(const std::shared_ptr<UITouch>& touch)
{
    // A cancel has no position of its own, so it repeats the touch's last one.
    if (touch)
        deliver(touch, touch->locationInView(nullptr), UITouchPhaseCancelled);
}

// The enabled recognizers of the hit view and its ancestors that take the touch. A tap
// recognizer leaves a touch on a control below its view to the control.
std::vector<std::shared_ptr<UIGestureRecognizer>> UIWindow::recognizersFor(UIView& hit, UITouch& touch)
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> found;
    bool belowControl = false;
    for (UIView* v = &hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled() || (belowControl && r->yieldsToControls()))
                continue;
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(r.get(), &touch))
                continue;
            found.push_back(r);
        }
        // Set after the view's own recognizers are handled, so those on the control itself still
        // take part. For a button in a panel, the button's tap recognizer is kept and the panel's
        // yielding one is skipped.
        belowControl |= dynamic_cast<UIControl*>(v) != nullptr;
    }
    return found;
}

void UIWindow::deliver(const std::shared_ptr<UITouch>& touch, CGPoint location, UITouchPhase phase)
{
    if (!touch)
        return;
    // Updated before dispatch, so handlers read the new location and phase from the touch.
    touch->moveTo(location, phase);
    dispatch(touch, phase);
}

// The recognizers see the touch first; one that recognizes takes the touch from the view.
void UIWindow::dispatch(const std::shared_ptr<UITouch>& touch, UITouchPhase phase)
{
    UIEvent event({touch});
    const UITouchSet touches{touch};
    for (auto& r : touch->gestureRecognizers()) {
        // A recognizer that has ended sits out the rest of this touch, until the reset below.
        if (!r->isActive() || r->state() == UIGestureRecognizerStateEnded)
            continue;
        switch (phase) {
        case UITouchPhaseBegan: r->touchesBegan(touches, &event); break;
        case UITouchPhaseMoved: r->touchesMoved(touches, &event); break;
        case UITouchPhaseEnded: r->touchesEnded(touches, &event); break;
        default: r->touchesCancelled(touches, &event); break;
        }
    }
    UIView& view = *touch->view();
    // Tested after the loop, so a recognizer that takes the touch in this phase already keeps this
    // same event from the view.
    if (!touch->isTakenFromView()) {
        if (phase == UITouchPhaseBegan) {
            touch->markBeganInView();
            view.touchesBegan(touches, &event);
        } else if (phase == UITouchPhaseMoved) {
            view.touchesMoved(touches, &event);
        } else if (phase == UITouchPhaseEnded) {
            view.touchesEnded(touches, &event);
        } else {
            view.touchesCancelled(touches, &event);
        }
    }
    // Resets come last, once the view has been served, and also reach recognizers skipped above,
    // making them ready for the next touch.
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
        for (auto& r : touch->gestureRecognizers())
            r->reset();
}

} // namespace lumora
