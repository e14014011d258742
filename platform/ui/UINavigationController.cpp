/*
 * Keeps the stack of controllers in m_stack and fits the views to it once the container view
 * exists. Before that, a push or a single pop changes just the stack, and viewDidLoad later makes
 * the stacked controllers children and shows the top one. Afterwards both change the stack first,
 * then have transition swap the views and run the last parenting step as its done callback.
 * Content views go in below m_bar, so the bar stays on top.
 */
#include "platform/ui/UINavigationController.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace lumora {

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root)
{
    if (root)
        m_stack.push_back(std::move(root));
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

void UINavigationController::loadView()
{
    auto container = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    container->setBackgroundColor(UIColor::whiteColor());
    m_bar = std::make_shared<UIView>(CGRectMake(0, 0, container->bounds().width(), kBarHeight));
    m_bar->setBackgroundColor(UIColor::rgb255(38, 38, 38));
    m_bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // A bar hidden before the view was loaded has only set m_barHidden, so the flag is applied
    // here.
    m_bar->setHidden(m_barHidden);
    container->addSubview(m_bar);
    setView(container);
}

void UINavigationController::viewDidLoad()
{
    // The root controller joins once there is a view to show it in.
    for (auto& c : m_stack)
        addChildViewController(c);
    // Controllers under the top one get no view here; transition asks for it when a pop uncovers
    // them.
    if (auto top = topViewController()) {
        top->view()->setFrame(contentFrame());
        view()->insertSubviewBelow(top->view(), m_bar.get());
        top->didMoveToParentViewController(this);
    }
}

std::shared_ptr<UIView> UINavigationController::navigationBar()
{
    // Asking for the view loads it, and loading is what creates m_bar.
    view();
    return m_bar;
}

CGRect UINavigationController::contentFrame() const
{
    // Measures without forcing the container to load. On a 320 x 568 container the content gets
    // (0, 44, 320, 524) with the bar and the full 568 points without it.
    CGRect b = viewIfLoaded() ? viewIfLoaded()->bounds() : UIScreen::mainScreen().bounds();
    CGFloat top = m_barHidden ? 0 : kBarHeight;
    return CGRectMake(0, top, b.width(), b.height() - top);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    m_bar->setHidden(hidden);
    // Only the top view is refitted; the others get their frame from transition when they come
    // back.
    if (auto top = topViewController(); top && top->isViewLoaded())
        top->viewIfLoaded()->setFrame(contentFrame());
}

bool UINavigationController::isShown() const
{
    return isViewLoaded() && viewIfLoaded()->window() && !viewIfLoaded()->window()->isHidden();
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool animated,
                                        std::function<void()> done)
{
    // Read once and kept for finish, so every begin call gets its end call even if the container
    // leaves its window during an animated swap.
    bool shown = isShown();
    auto toView = to->view();
    toView->setFrame(contentFrame());
    if (shown) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    view()->insertSubviewBelow(toView, m_bar.get());
    auto finish = [from, to, shown, done = std::move(done)] {
        if (from && from->isViewLoaded())
            from->viewIfLoaded()->removeFromSuperview();
        if (shown) {
            if (from)
                from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        done();
    };
    if (animated)
        afterTransition(true, std::move(finish));
    else
        finish();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated)
{
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    // Taken before the push, since afterwards the top is already the new controller.
    auto from = topViewController();
    m_stack.push_back(controller);
    if (!isViewLoaded())
        return;
    addChildViewController(controller);
    transition(from, controller, animated, [controller, this] { controller->didMoveToParentViewController(this); });
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    if (!isViewLoaded())
        return popped;
    popped->willMoveToParentViewController(nullptr);
    transition(popped, topViewController(), animated, [popped] { popped->removeFromParentViewController(); });
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated)
{
    std::vector<std::shared_ptr<UIViewController>> popped;
    // Takes out the controllers between root and top without a transition, so only one swap is
    // seen. From root, A, B, C it removes A and B, then pops C over the root and answers A, B, C.
    while (m_stack.size() > 2) {
        auto c = m_stack[1];
        m_stack.erase(m_stack.begin() + 1);
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
        popped.push_back(c);
    }
    if (auto last = popViewControllerAnimated(animated))
        popped.push_back(last);
    return popped;
}

} // namespace lumora
