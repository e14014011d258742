/*
 * Builds the application around the shared delegate and tears it down again for each test. SetUp
 * brings the service up through the base class, empties the account state, and only then creates
 * the delegate, the shell, the window and its drawer, so the screens never see what an earlier
 * test left. Tests reach the parts through the members and start from the settings screen or the
 * delegate.
 */
#pragma once
// A running application whose root drawer shows the settings beside the left menu, with the
// service on the stand-in, nobody logged in, nothing remembered and no platform login stored.
#include "account/LoginHistory.h"
#include "account/MoreViewController.h"
#include "account/StoredLogin.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/LumoraAppDelegate.h"
#include "shell/app/SocialScreensInstall.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/QQOAuth.h"
#include "platform/sdk/SinaWeibo.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "service/UserInfo.h"

#include <filesystem>

class AccountsAppTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        resetAccounts();
        // resetAccounts() does not cover the history file or the stored Weibo authorisation, and
        // both outlast a test. Left in place, they would fill the login screen or let a Weibo
        // login through without asking.
        std::filesystem::remove(LoginHistory::path());
        lumora::UserDefaults::standardUserDefaults().removeObjectForKey("SinaWeiboAuthData");
        app = std::make_shared<LumoraAppDelegate>();
        lumora::UIApplication::sharedApplication().setDelegate(app);
        AppShell::install(app);
        // The login screen's platform logins come through the makers the start-up installs.
        installSocialScreens();
        app->window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        // The delegate hands out screens by name as a base type, so the cast gives null if the
        // name yields another class.
        settings = std::dynamic_pointer_cast<MoreViewController>(app->showViewController("moreViewController"));
        menu = app->showViewController("leftMenuViewController");
        drawer = std::make_shared<LMDrawerController>(std::make_shared<LMNavigationController>(settings), menu);
        drawer->setMaximumLeftDrawerWidth(180);
        app->window->setRootViewController(drawer);
        app->window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The application is reset before the accounts and the service that its screens use.
        lumora::UIApplication::sharedApplication().reset();
        resetAccounts();
        ServiceLoopbackTest::TearDown();
    }

    std::shared_ptr<LumoraAppDelegate> app;
    std::shared_ptr<MoreViewController> settings;
    std::shared_ptr<lumora::UIViewController> menu;
    std::shared_ptr<LMDrawerController> drawer;

private:
    // Runs at both ends of a test: before, so that a test does not depend on its predecessor, and
    // after, so that it leaves no login behind.
    static void resetAccounts()
    {
        UserInfo::sharedInstance().clear();
        StoredLogin::forget();
        lumora::PushService::reset();
        lumora::SinaWeibo::reset();
        lumora::QQOAuth::reset();
    }
};
