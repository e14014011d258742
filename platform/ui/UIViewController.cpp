/*
 * Manages a controller's view, its children, its one presented controller and its appearance
 * state. Appearance moves in two halves: beginAppearanceTransition calls the "will" hook,
 * endAppearanceTransition the "did" hook, and both then go down to children whose loaded views lie
 * inside this view. Presenting and dismissing begin both controllers' transitions at once and
 * leave the second half to a step queued on the run loop by afterTransition. Links back to a
 * parent or presenter are raw pointers, so the destructor clears those that point here.
 */
#include "platform/ui/UIViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace lumora {

UIViewController::~UIViewController()
{
    // Others may still hold the view after this controller is gone. The check spares a view that
    // has since been given to another controller.
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    for (auto& child : m_children)
        child->m_parent = nullptr;
    if (m_presented)
        m_presented->m_presenting = nullptr;
}

std::shared_ptr<UIView> UIViewController::view()
{
    if (!m_view) {
        loadView();
        // A loadView override may return without setting a view, so a screen-sized one fills in
        // and viewDidLoad can count on having one. An override must not call view() before
        // setView: m_view is still null then, and loading would start again.
        if (!m_view)
            setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
        viewDidLoad();
    }
    return m_view;
}

void UIViewController::setView(std::shared_ptr<UIView> view)
{
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

void UIViewController::loadView()
{
    setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child)
{
    if (!child || child.get() == this || child->m_parent == this)
        return;
    // A child has one parent at a time, so it leaves the old one first and hears
    // didMoveToParentViewController(nullptr) before the call below.
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = this;
}

void UIViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    // The parent's list may hold the last owning reference; this one keeps the controller alive
    // until the hook has returned.
    auto keep = shared_from_this();
    std::erase_if(m_parent->m_children, [this](auto& c) { return c.get() == this; });
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

UINavigationController* UIViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller gets the one that contains it,
    // not itself.
    for (const UIViewController* c = m_parent; c; c = c->m_parent)
        if (auto* nav = dynamic_cast<const UINavigationController*>(c))
            return const_cast<UINavigationController*>(nav);
    return nullptr;
}

void UIViewController::forEachShownChild(const std::function<void(UIViewController&)>& f)
{
    // Iterates over a copy, because the appearance hooks may add or remove children. Testing
    // m_view directly avoids loading a child's view just to find that it isn't shown.
    for (auto& child : std::vector(m_children))
        if (m_view && child->m_view && child->m_view->isDescendantOfView(m_view.get()))
            f(*child);
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    Appearance target = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Only a repeat in the same direction is dropped. A reversal goes through: Appearing, then
    // begin(false), gives Disappearing and viewWillDisappear, without a viewDidAppear between.
    bool already = appearing ? (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
                             : (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing);
    if (already)
        return;
    m_appearance = target;
    m_transitionAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    forEachShownChild([&](UIViewController& c) { c.beginAppearanceTransition(appearing, animated); });
}

void UIViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        return;
    }
    forEachShownChild([](UIViewController& c) { c.endAppearanceTransition(); });
}

void UIViewController::afterTransition(bool animated, std::function<void()> step)
{
    auto keep = shared_from_this();
    // The captured `keep` lets steps use a raw `this`. Even without animation the step is queued
    // with a delay of 0, not run inside this call.
    RunLoop::main().performAfter(seconds(animated ? kTransitionDuration : 0), this, "transitionDidEnd",
                                 [keep, step = std::move(step)] { step(); }, RunLoopMode::Common);
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion)
{
    // One presentation at a time, as on the phone: a second request is ignored.
    if (!controller || m_presented || controller->m_presenting)
        return;
    std::shared_ptr<UIWindow> window;
    if (UIWindow* w = m_view ? m_view->window() : nullptr)
        window = std::static_pointer_cast<UIWindow>(w->weak_from_this().lock());
    else
        window = UIWindow::keyWindow();
    // Linked before view() loads anything, so the new controller's viewDidLoad can already read
    // its presenter.
    m_presented = controller;
    controller->m_presenting = this;
    auto view = controller->view();
    if (window)
        view->setFrame(window->bounds());
    controller->beginAppearanceTransition(true, animated);
    beginAppearanceTransition(false, animated);
    if (window)
        window->addScreen(view);
    afterTransition(animated, [this, controller, completion = std::move(completion)] {
        controller->endAppearanceTransition();
        endAppearanceTransition();
        if (completion)
            completion();
    });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // With A presenting B, a call on B is handed to A; if B has presented C, the same call
    // dismisses C instead. With neither link set, nothing happens and the completion isn't called.
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    if (m_dismissing)
        return;
    m_dismissing = true;
    auto controller = m_presented;
    controller->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    afterTransition(animated, [this, controller, completion = std::move(completion)] {
        if (auto view = controller->viewIfLoaded())
            view->removeFromSuperview();
        // The links are cleared before the closing hooks and the completion, so these can present
        // again at once.
        controller->m_presenting = nullptr;
        m_presented = nullptr;
        m_dismissing = false;
        controller->endAppearanceTransition();
        endAppearanceTransition();
        if (completion)
            completion();
    });
}

UIResponder* UIViewController::nextResponder() const
{
    if (m_view && m_view->superview())
        return m_view->superview();
    return m_parent;
}

} // namespace lumora
