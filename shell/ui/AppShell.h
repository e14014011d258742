#pragma once
#include "platform/ui/DrawerController.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <string>

// What the screens of every subsystem may ask of the running application without knowing its
// delegate: the main screens kept by registry key and the root drawer. The start-up installs
// the application's own; with none installed there is nothing to ask.
class AppShell {
public:
    virtual ~AppShell() = default;

    // The screen kept under the key, made on first request.
    virtual std::shared_ptr<lumora::UIViewController> showViewController(const std::string& key) = 0;
    // The screen kept under the key, without making one.
    virtual std::shared_ptr<lumora::UIViewController> valueForKey(const std::string& key) const = 0;
    // Keeps the screen under the key; null drops it, so the next request makes a fresh one.
    virtual void setValue(std::shared_ptr<lumora::UIViewController> screen, const std::string& key) = 0;
    // The root drawer while it is the main window's root.
    virtual lumora::DrawerController* rootDrawer() const = 0;

    // The screen under the key, to be presented: the kept one, or, when the kept one is in use
    // already (a child such as the drawer's centre, presented, or in a window), a fresh one,
    // while the registry goes on keeping the one it had.
    std::shared_ptr<lumora::UIViewController> screenToPresent(const std::string& key);

    // The installed shell, if it is still there.
    static std::shared_ptr<AppShell> current();
    static void install(std::weak_ptr<AppShell> shell);
    // The installed shell's root drawer; null with no shell or no drawer.
    static lumora::DrawerController* currentDrawer();
};
