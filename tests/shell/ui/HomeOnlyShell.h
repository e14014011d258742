/*
 * Stands in for the application shell in tests: screens are kept in a map by key, and showing one
 * merely looks it up, with nothing put on display.
 */
#pragma once
// A shell that keeps a home screen showing the given view and nothing else; installed while
// it lives.
#include "shell/ui/AppShell.h"

#include <map>

class HomeOnlyShell : public AppShell {
public:
    // The caller must keep the returned pointer, since the shell counts as installed only while it
    // lives.
    static std::shared_ptr<HomeOnlyShell> install(std::shared_ptr<lumora::UIView> homeView)
    {
        auto shell = std::make_shared<HomeOnlyShell>();
        auto home = std::make_shared<lumora::UIViewController>();
        home->setView(std::move(homeView));
        shell->setValue(home, "lumoraViewController");
        AppShell::install(shell);
        return shell;
    }

    std::shared_ptr<lumora::UIViewController> showViewController(const std::string& key) override
    {
        return valueForKey(key);
    }
    // An unknown key gives null and adds no entry, which a lookup with the index operator would
    // do.
    std::shared_ptr<lumora::UIViewController> valueForKey(const std::string& key) const override
    {
        auto it = m_screens.find(key);
        return it == m_screens.end() ? nullptr : it->second;
    }
    void setValue(std::shared_ptr<lumora::UIViewController> screen, const std::string& key) override
    {
        m_screens[key] = std::move(screen);
    }
    lumora::DrawerController* rootDrawer() const override { return nullptr; }

private:
    std::map<std::string, std::shared_ptr<lumora::UIViewController>> m_screens;
};
