#include "shell/ui/HomeScreen.h"

#include "shell/ui/AppShell.h"

namespace HomeScreen {

std::shared_ptr<lumora::UIView> view()
{
    auto shell = AppShell::current();
    auto home = shell ? shell->valueForKey("lumoraViewController") : nullptr;
    return home ? home->view() : nullptr;
}

} // namespace HomeScreen
