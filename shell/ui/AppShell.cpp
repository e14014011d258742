/*
 * Keeps a weak reference to the installed shell, so it never prolongs the application's life, and
 * chooses which screen may be presented.
 */
#include "shell/ui/AppShell.h"

namespace {

bool inUse(const lumora::UIViewController& screen)
{
    auto view = screen.viewIfLoaded();
    return screen.parentViewController() || screen.presentingViewController() || (view && view->window());
}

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

std::shared_ptr<lumora::UIViewController> AppShell::screenToPresent(const std::string& key)
{
    auto kept = showViewController(key);
    if (!kept || !inUse(*kept))
        return kept;
    // Emptying the key makes the next request build a new screen. The old one, held by `kept`
    // meanwhile, then goes back under the key, leaving the caller to own the fresh one.
    setValue(nullptr, key);
    auto fresh = showViewController(key);
    setValue(kept, key);
    return fresh;
}
