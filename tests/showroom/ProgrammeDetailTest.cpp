// A programme's detail screen against the stand-in: which video it plays, the bell and its
// notice, the tabs, switching to a listed programme and the turns to full screen.
#include "showroom/StarReviewViewController.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "service/UserInfo.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/HeldReplies.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Presents a detail screen over a plain root screen, so that it can be dismissed and opened again
// for another programme. The tests speak to the screen directly and follow it through its video
// view, its bell and the notices it posts.
class ProgrammeDetailTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        UIApplication::sharedApplication().reset();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The observer is registered under this fixture and its handler writes to the fixture's
        // list, so it must be gone before the fixture is.
        NotificationCenter::defaultCenter().removeObserver(this);
        detail.reset();
        // The device's orientation and the user are process-wide; the full-screen test turns the
        // one, the bell tests log in the other.
        UIDevice::currentDevice().setOrientation(UIDeviceOrientationPortrait);
        UserInfo::sharedInstance().clear();
        setAudioOutputRoute({});
        ServiceLoopbackTest::TearDown();
    }
    // The two videos have different addresses, so playing() can tell which one the screen chose.
    // In these tests status 0 stands for an upcoming programme and 2 for a replay. The bell starts
    // out not subscribed.
    json programme(int status, int showId = 41) const
    {
        return {{"showId", showId}, {"status", status}, {"roomStatus", 0}, {"title", "琪薇访谈"},
                {"showTime", 1'700'000'000}, {"describe", "嘉宾谈新作。"}, {"mobileCover", ""},
                {"reviewUrl", service.webRoot() + "media/replay.mp4"}, {"heraldUrl", service.webRoot() + "media/herald.mp4"},
                {"isPushSub", false}};
    }
    void open(const json& record)
    {
        // A screen already up is dismissed first, with time to finish, because the root can
        // present only one screen at a time.
        if (detail) {
            root->dismissViewControllerAnimated(false);
            RunLoop::main().advance(1s);
        }
        detail = std::make_shared<StarReviewViewController>(record, nullptr);
        root->presentViewController(detail, false);
        RunLoop::main().advance(200ms);
    }
    // The address of the item now in the player; open() must have come before.
    std::string playing() const { return detail->videoView()->player()->currentItem()->url(); }
    // Every start-notice change announced, as (subscribed, programme).
    void watchNotices()
    {
        // Each notice must bring a bool as its object and an int under "showId".
        NotificationCenter::defaultCenter().addObserver(this, [this](const Notification& note) {
            notices.push_back({*note.object.value<bool>(), *note.info<int>("showId")});
        }, UpdateSubscribeStatus);
    }

    // In the order of posting, so a test can check both how many came and for which programme.
    std::vector<std::pair<bool, int>> notices;

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<StarReviewViewController> detail;
};

TEST_F(ProgrammeDetailTest, AnUpcomingProgrammePlaysItsTrailerWithTheBellAReplayWithout)
{
    open(programme(0));
    EXPECT_EQ(playing(), service.webRoot() + "media/herald.mp4");
    EXPECT_FALSE(detail->noticeBellView()->isHidden());
    EXPECT_EQ(detail->noticeBellLabel()->text(), "开播通知");
    ViewRenderer::renderToPNG(*window, (AppFolders::home() / "programme-detail.png").string());

    open(programme(2));
    EXPECT_EQ(playing(), service.webRoot() + "media/replay.mp4");
    EXPECT_TRUE(detail->noticeBellView()->isHidden());
}

TEST_F(ProgrammeDetailTest, SubscribingAnnouncesTheProgrammeAndAFullListSaysSo)
{
    open(programme(0));
    watchNotices();
    // Set before the bell is touched, so that the touch leads to the request.
    UserInfo::sharedInstance().isLogin = true;

    // The call as a whole succeeds with status 1; it is the data that says the list is full. Only
    // data 1 counts as subscribed.
    service.setReply("Subscribe.PushSubscribeService.addSub", {{"status", 1}, {"data", 2}});
    detail->actionNoticeBtnTouch(nullptr);
    ASSERT_TRUE(waitFor([&] { return calls("Subscribe.PushSubscribeService.addSub").size() == 1; }));
    // The request being seen does not mean its answer has been handled. Without this pause the two
    // checks below would pass too early.
    settle();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(detail->needNotice());

    service.setReply("Subscribe.PushSubscribeService.addSub", {{"status", 1}, {"data", 1}});
    // Also shows that the refusal has not left the bell stuck: the same touch works again.
    detail->actionNoticeBtnTouch(nullptr);
    ASSERT_TRUE(waitFor([&] { return detail->needNotice(); }));
    EXPECT_EQ(detail->noticeBellLabel()->text(), "取消通知");
    // Just one entry, so the refused attempt has announced nothing in the meantime either.
    EXPECT_EQ(notices, (std::vector<std::pair<bool, int>>{{true, 41}}));
}

// The bell's answer belongs to the programme it was rung for, even after a switch to another.
TEST_F(ProgrammeDetailTest, ABellAnswerAfterASwitchLeavesTheNewProgrammesBellBe)
{
    open(programme(0, 41));
    watchNotices();
    UserInfo::sharedInstance().isLogin = true;
    service.setReply("Subscribe.PushSubscribeService.addSub", {{"status", 1}, {"data", 1}});
    // Set up before the touch, so the answer cannot slip through before the switch.
    HeldReplies held(service, HeldReplies::method("Subscribe.PushSubscribeService.addSub"));
    detail->actionNoticeBtnTouch(nullptr);
    // From here the request is out and unanswered, which is the moment the test is about.
    ASSERT_TRUE(held.waitUntilHeld());
    // The screen now shows programme 77 while the answer for 41 is still to come.
    detail->updateAllView(programme(0, 77), nullptr);
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());

    ASSERT_TRUE(waitFor([&] { return !notices.empty(); }));
    // The notice names 41, though 77 is on the screen.
    EXPECT_EQ(notices, (std::vector<std::pair<bool, int>>{{true, 41}}));
    // Programme 77 keeps its own state and still offers to subscribe.
    EXPECT_FALSE(detail->needNotice());
    EXPECT_EQ(detail->noticeBellLabel()->text(), "开播通知");
}

TEST_F(ProgrammeDetailTest, ScrollingHalfWaySelectsTheListAndARowSwitchesInPlace)
{
    open(programme(2));
    // Both are read before any scrolling, as the starting point for measuring the underline's way.
    const CGFloat width = detail->pages()->bounds().size.width;
    const CGFloat underlineAt = detail->arrowImgView()->frame().origin.x;
    detail->actionVod(nullptr);
    EXPECT_EQ(detail->curTabIndex(), 0);
    // Exactly half a page is already enough for the second tab.
    detail->pages()->setContentOffset(CGPointMake(width / 2, 0));
    EXPECT_EQ(detail->curTabIndex(), 1);
    // The index changes with the scrolling itself, while the underline needs the clock to travel.
    RunLoop::main().advance(1s);
    // A loose bound: the underline must clearly have moved, wherever exactly it comes to rest.
    EXPECT_GT(detail->arrowImgView()->frame().origin.x, underlineAt + width / 3);

    // The list is the centre's; a row of an upcoming programme brings its trailer and bell.
    ASSERT_TRUE(waitFor([&] { return detail->tableView()->m_tableView->numberOfRowsInSection(0) == 5; }));
    json upcoming = programme(0, 77);
    // The switch a listed row stands for, called directly. It changes the screen in place, without
    // presenting another.
    detail->updateAllView(upcoming, nullptr);
    EXPECT_EQ(playing(), service.webRoot() + "media/herald.mp4");
    EXPECT_FALSE(detail->noticeBellView()->isHidden());
    EXPECT_EQ(detail->curTabIndex(), 1) << "the selected tab stays";
}

TEST_F(ProgrammeDetailTest, FullScreenTurnsAQuarterAndRefusesTheNextAutorotation)
{
    open(programme(2));
    detail->videoView()->actionFullScreen(nullptr);
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
    // Reads the angle out of the matrix: a quarter turn has a = 0 and b = 1, and atan2(1, 0) is pi
    // / 2.
    EXPECT_NEAR(std::atan2(detail->view()->transform().b, detail->view()->transform().a), M_PI / 2, 1e-6);
    EXPECT_EQ(detail->view()->bounds().size, CGSizeMake(568 + 20, 320));
    EXPECT_TRUE(detail->videoView()->isFullScreen());
    // Asking changes the answer: the first question after the turn is refused and the next one
    // allowed. The two lines must stay together and in this order, with no other question before
    // them.
    EXPECT_FALSE(detail->shouldAutorotate());
    EXPECT_TRUE(detail->shouldAutorotate());
    ViewRenderer::renderToPNG(*window, (AppFolders::home() / "programme-detail-full-screen.png").string());

    detail->videoView()->actionCloseFullScreen(nullptr);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationPortrait);
    // The turn back has to clear the transform entirely, or the portrait frames checked below
    // would be measured in a turned view.
    EXPECT_TRUE(detail->view()->transform().isIdentity());
    EXPECT_FALSE(detail->videoView()->isFullScreen());
    EXPECT_FALSE(detail->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_EQ(detail->view()->bounds().size, CGSizeMake(320, 568));
    EXPECT_EQ(detail->pages()->frame().maxY(), detail->view()->bounds().size.height)
        << "the pages end at the view's foot, not past it";
    ViewRenderer::renderToPNG(*window, (AppFolders::home() / "programme-detail-after-full-screen.png").string());

    // The device's turns: landscape is full screen, upside down changes nothing.
    auto& device = UIDevice::currentDevice();
    // Starts from portrait, so staying out of full screen shows that this turn was ignored.
    device.setOrientation(UIDeviceOrientationPortraitUpsideDown);
    EXPECT_FALSE(detail->videoView()->isFullScreen());
    device.setOrientation(UIDeviceOrientationLandscapeLeft);
    EXPECT_TRUE(detail->videoView()->isFullScreen());
    device.setOrientation(UIDeviceOrientationPortrait);
    EXPECT_FALSE(detail->videoView()->isFullScreen());
}

} // namespace
} // namespace lumora::test
