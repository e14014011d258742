#pragma once
// A stand-in service that the client's service and image hosts point at, and a shown screen
// whose view hosts the view under test.
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "service/UserInfo.h"
#include "shell/app/AccountScreensInstall.h"
#include "shell/app/RoomScreensInstall.h"
#include "shell/app/ShowRoomScreensInstall.h"


class HomeLoopbackTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("webRoot = " + service.webRoot() + "\nimageHost = " + service.imageHost()));
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        host = std::make_shared<lumora::UIViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        lumora::UserDefaults::standardUserDefaults().removeObjectForKey("IOSLatestMessage");
        UserInfo::sharedInstance().isLogin = false;
        // The home screen and its lists open other subsystems' screens through the makers that
        // the start-up installs.
        installAccountScreens();
        installRoomScreens();
        installShowRoomScreens();
    }
    void TearDown() override
    {
        UserInfo::sharedInstance().isLogin = false;
        lumora::UserDefaults::standardUserDefaults().removeObjectForKey("IOSLatestMessage");
        lumora::RunLoop::main().discardAll();
        ServiceLoopbackTest::TearDown();
    }

    // Runs the delayed calls due in `seconds`, then serves the loop until `done` holds.
    static bool advanceUntil(double seconds, const std::function<bool()>& done)
    {
        lumora::RunLoop::main().advance(lumora::seconds(seconds));
        return waitFor(done);
    }
    std::shared_ptr<lumora::UIViewController> presented() const { return host->presentedViewController(); }

    std::shared_ptr<lumora::UIWindow> window;
    std::shared_ptr<lumora::UIViewController> host;
};
