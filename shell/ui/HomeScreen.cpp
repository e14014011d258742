/*
 * Looks the kept controller up afresh in the current shell at each call, so a change of shell
 * shows in the next answer.
 */
#include "shell/ui/HomeScreen.h"

#include "shell/ui/AppShell.h"

namespace HomeScreen {
namespace {

std::shared_ptr<lumora::UIViewController> kept()
{
    auto shell = AppShell::current();
    return shell ? shell->valueForKey("lumoraViewController") : nullptr;
}

} // namespace

std::shared_ptr<lumora::UIView> view()
{
    auto home = kept();
    return home ? home->view() : nullptr;
}

// Null as well when the kept controller is not a HomeTabs.
std::shared_ptr<HomeTabs> tabs() { return std::dynamic_pointer_cast<HomeTabs>(kept()); }

} // namespace HomeScreen
