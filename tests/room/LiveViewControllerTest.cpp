#include "room/LiveViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

TEST(LiveViewController, ShowsTheStarsNameAndItsBackControlLeavesOnce)
{
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    StarInfo star;
    star.nickName = "小星星";
    star.roomId = "1001";
    auto room = std::make_shared<LiveViewController>(star);
    root->presentViewController(room, true);
    RunLoop::main().advance(seconds(0.35));
    ASSERT_TRUE(uitest::findByText(*room->view(), "小星星"));

    int watermarksDismissed = 0;
    NotificationCenter::defaultCenter().addObserver(&watermarksDismissed, [&](const Notification&) { ++watermarksDismissed; },
                                                    dismissWatermarkView);
    auto back = uitest::findOfClass<UIButton>(*room->view());
    ASSERT_TRUE(back);
    uitest::tap(*back);
    room->exitRoom();
    NotificationCenter::defaultCenter().removeObserver(&watermarksDismissed);
    EXPECT_TRUE(room->isExitRoom());
    EXPECT_EQ(watermarksDismissed, 1);
    RunLoop::main().advance(seconds(0.35));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
