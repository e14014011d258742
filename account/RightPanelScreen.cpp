/*
 * Swaps the root drawer's panels around a screen shown on the right: openAsRightPanel installs and
 * opens it, the back button only starts the closing, and the disappearance that follows schedules
 * resetDrawerController. Each step does nothing when there is no current drawer.
 */
#include "account/RightPanelScreen.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/AppShell.h"

using namespace lumora;

void RightPanelScreen::openAsRightPanel(const std::shared_ptr<RootViewController>& screen)
{
    auto* drawer = AppShell::currentDrawer();
    if (!drawer)
        return;
    drawer->setLeftDrawerViewController(nullptr);
    drawer->setRightDrawerViewController(screen);
    drawer->setMaximumRightDrawerWidth(UIScreen::mainScreen().bounds().size.width);
    drawer->openDrawerSide(DrawerSide::Right, true);
}

void RightPanelScreen::viewDidDisappear(bool animated)
{
    RootViewController::viewDidDisappear(animated);
    // The condition is evaluated now, not when the delay ends. The delayed call captures nothing,
    // so it does not touch the screen's members.
    if (resetsOnDisappear())
        RunLoop::main().performAfter(std::chrono::milliseconds(200), this, "resetDrawerController",
                                     [] { resetDrawerController(); });
}

void RightPanelScreen::leftDrawerButtonPress(UIButton*)
{
    if (auto* drawer = AppShell::currentDrawer())
        drawer->closeDrawerAnimated(true);
}

void RightPanelScreen::resetDrawerController()
{
    auto shell = AppShell::current();
    auto* drawer = AppShell::currentDrawer();
    if (!drawer)
        return;
    drawer->setLeftDrawerViewController(shell->showViewController("leftMenuViewController"));
    drawer->setMaximumLeftDrawerWidth(180);
    drawer->setRightDrawerViewController(nullptr);
}
