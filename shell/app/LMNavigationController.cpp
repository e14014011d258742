/*
 * Ties the drawer's open gestures to the depth of the stack; outside a drawer it only hides the
 * bar, pushes and pops.
 */
#include "shell/app/LMNavigationController.h"

#include "platform/ui/DrawerController.h"

using namespace lumora;

void LMNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    setNavigationBarHidden(true);
}

void LMNavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated)
{
    UINavigationController::pushViewController(controller, animated);
    // Counted after the push, so the root's own push leaves the gestures alone.
    if (viewControllers().size() >= 2)
        if (auto* drawer = DrawerController::containing(this))
            drawer->setOpenDrawerGestureModeMask(DrawerOpenGestureModeNone);
}

std::shared_ptr<UIViewController> LMNavigationController::popViewControllerAnimated(bool animated)
{
    // Counted before the pop: 2 means the root is next, while 3 keeps the gestures off.
    if (viewControllers().size() <= 2)
        if (auto* drawer = DrawerController::containing(this))
            drawer->setOpenDrawerGestureModeMask(kRootOpenGestures);
    return UINavigationController::popViewControllerAnimated(animated);
}
