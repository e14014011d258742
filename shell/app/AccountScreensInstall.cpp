/*
 * Gives AccountScreens a factory for each account screen, so that its callers can open them
 * without including their classes. Nothing is built at install time: a factory makes a new
 * controller on each call and sets it up before returning it.
 */
#include "shell/app/AccountScreensInstall.h"

#include "account/DailySignViewController.h"
#include "account/LoginViewController.h"
#include "account/SubscribeViewController.h"
#include "account/UserCenterViewController.h"
#include "account/UserInfoViewController.h"
#include "shell/ui/AccountScreens.h"

void installAccountScreens()
{
    AccountScreens::login.install([](std::weak_ptr<LoginRefresh> delegate) {
        auto login = std::make_shared<LoginViewController>();
        // Passed on as a weak pointer, so the factory does not keep the asker alive.
        login->setDelegate(std::move(delegate));
        return login;
    });
    AccountScreens::dailySign.install([] { return std::make_shared<DailySignViewController>(); });
    AccountScreens::slidInSubscriptions.install([] {
        auto subscriptions = std::make_shared<SubscribeViewController>();
        subscriptions->setShowViewStyle(1);
        return subscriptions;
    });
    AccountScreens::userPage.install([](const std::string& userId) {
        auto page = std::make_shared<UserInfoViewController>();
        // Set before the caller gets the page and can show it.
        page->setID(userId);
        return page;
    });
    AccountScreens::userCentreFromRankings.install([](const std::string& userId) {
        auto centre = std::make_shared<UserCenterViewController>();
        centre->isFromTop = true;
        centre->isOther = true;
        centre->ID = userId;
        return centre;
    });
}
