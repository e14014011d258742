#pragma once
// The profile screens on the window of a running application (registry, root drawer, left
// menu), with the service on the stand-in and the demo user logged in through it.
#include "tests/service/DemoLogin.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/URLEncoder.h"
#include "service/UserInfo.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/AccountScreensInstall.h"
#include "shell/app/LeftMenuViewController.h"
#include "shell/app/LumoraAppDelegate.h"
#include "shell/app/RechargeScreensInstall.h"
#include "shell/app/RoomScreensInstall.h"
#include "shell/app/SocialScreensInstall.h"
#include "shell/ui/AppShell.h"
#include "tools/standin/ProfileDesk.h"

#include <nlohmann/json.hpp>

class ProfileScreensTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kDemoUser = "10001";
    static constexpr const char* kLiveStar = "20001"; // live in room 60001, with two photos

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("imageHost = " + service.imageHost()));
        UserInfo::sharedInstance().clear();
        app = std::make_shared<LumoraAppDelegate>();
        lumora::UIApplication::sharedApplication().setDelegate(app);
        AppShell::install(app);
        // The profiles, and the home screen under them, open other subsystems' screens through
        // the makers the start-up installs.
        installAccountScreens();
        installRechargeScreens();
        installRoomScreens();
        installSocialScreens();
        app->window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        menu = std::dynamic_pointer_cast<LeftMenuViewController>(app->showViewController("leftMenuViewController"));
        auto home = app->showViewController("lumoraViewController");
        drawer = std::make_shared<LMDrawerController>(std::make_shared<LMNavigationController>(home), menu);
        drawer->setMaximumLeftDrawerWidth(180);
        app->window->setRootViewController(drawer);
        app->window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        lumora::UIApplication::sharedApplication().reset();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // Logs the demo user in through the service, so that calls carry its session.
    void logIn()
    {
        ASSERT_TRUE(logInDemoUser());
        ASSERT_EQ(UserInfo::sharedInstance().userId, kDemoUser);
    }

    // The service calls received of one method, in order.
    std::vector<nlohmann::json> argsOf(const std::string& mtd) const
    {
        std::vector<nlohmann::json> args;
        for (const auto& r : service.requests())
            if (r.path == "/MServices.php" && lumora::fieldValue(r.fields, "mtd") == mtd)
                args.push_back(nlohmann::json::parse(
                    URLEncoder::decode(lumora::fieldValue(r.fields, "args")).value_or("null"), nullptr, false));
        return args;
    }
    size_t callsOf(const std::string& mtd) const { return argsOf(mtd).size(); }
    bool waitForCall(const std::string& mtd, size_t count = 1)
    {
        return waitFor([&] { return callsOf(mtd) >= count; });
    }

    // The text of the short message shown over the view, if any.
    static bool shows(lumora::UIView& view, const std::string& text) { return lumora::uitest::findByText(view, text) != nullptr; }

    static void advance(double seconds)
    {
        lumora::RunLoop::main().advance(std::chrono::duration_cast<lumora::Clock::Duration>(
            std::chrono::duration<double>(seconds)));
    }

    std::shared_ptr<LumoraAppDelegate> app;
    std::shared_ptr<LeftMenuViewController> menu;
    std::shared_ptr<LMDrawerController> drawer;
};
