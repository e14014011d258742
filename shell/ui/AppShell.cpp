#include "shell/ui/AppShell.h"

namespace {

std::weak_ptr<AppShell>& installed()
{
    static std::weak_ptr<AppShell> shell;
    return shell;
}

} // namespace

std::shared_ptr<AppShell> AppShell::current()
{
    return installed().lock();
}

void AppShell::install(std::weak_ptr<AppShell> shell)
{
    installed() = std::move(shell);
}

lumora::DrawerController* AppShell::currentDrawer()
{
    auto shell = current();
    return shell ? shell->rootDrawer() : nullptr;
}
