#pragma once
#include "shell/ui/AppShell.h"

#include <memory>

// What the screens of the subsystems ask of the drawer's left menu.
class LeftMenuActions {
public:
    virtual ~LeftMenuActions() = default;
    // Asks the service for the logged-in user's record, or logs in with the stored account.
    virtual void updateUserInfo() = 0;
    // Redraws the header from the current user.
    virtual void loginReload() = 0;
    // The home row, as when it is tapped.
    virtual void showHome() = 0;

    // The menu kept by the installed shell, if there is one.
    static std::shared_ptr<LeftMenuActions> current()
    {
        auto shell = AppShell::current();
        return shell ? std::dynamic_pointer_cast<LeftMenuActions>(shell->valueForKey("leftMenuViewController")) : nullptr;
    }
};
