// The programme centre against the stand-in's programmes: the header and its countdown on the
// manual clock, the pages of the list, the bell and the detail screen's notices.
#include "showroom/StarCenterViewController.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "service/ClientConfig.h"
#include "service/UserInfo.h"
#include "showroom/LivingStarCell.h"
#include "tests/service/ServiceLoopback.h"
#include "tools/standin/ProgrammeDesk.h"

#include <gtest/gtest.h>

#include <set>

namespace lumora::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class StarCenterTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->setRootViewController(centre);
        window->makeKeyAndVisible();
        RunLoop::main().advance(200ms); // the list asks for its first page 0.1 s after it is made
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }
    size_t callsOf(const std::string& mtd) const { return calls(mtd).size(); }
    bool firstPages(size_t count)
    {
        return waitFor([&] { return callsOf("MobileService.InterviewService.getIndexInfo") >= count && !centre->roomId().empty(); });
    }
    // An index whose current programme starts `startsIn` seconds after the reply's service time.
    void currentStartsIn(long long startsIn)
    {
        const long long now = 1'700'000'000;
        json current = {{"showId", 300}, {"roomId", "70002"}, {"roomStatus", 0}, {"status", 0},
                        {"title", "琪薇访谈"}, {"showTime", now + startsIn}};
        service.setReply("MobileService.InterviewService.getIndexInfo",
                         {{"status", 1}, {"servertime", now},
                          {"data", {{"isPushSub", false}, {"interview", current}, {"interviewList", {{"list", json::array()}}}}}});
    }
    // The covers the stand-in was asked for, to tell a request that never came from a picture lost on the way.
    std::string coversAsked() const
    {
        std::string asked;
        for (const auto& request : service.requests())
            if (request.path.rfind("/img/cover/", 0) == 0)
                asked += request.path + " ";
        return asked;
    }
    bool pageLoaded(size_t rows)
    {
        return waitFor([&] { return centre->arrStars().size() == rows && !centre->tableView()->isRequestingData; });
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<StarCenterViewController> centre = std::make_shared<StarCenterViewController>();
};

TEST_F(StarCenterTest, ShowsTheCurrentProgrammeAndPagesTheOthersInSixes)
{
    ASSERT_TRUE(firstPages(1));
    ASSERT_TRUE(pageLoaded(5)) << "the current programme is listed in the header only";
    EXPECT_EQ(centre->arrStars().front()["showId"], ProgrammeDesk::kCurrentShowId - 1);
    EXPECT_FALSE(centre->notibtn()->isHidden());
    EXPECT_EQ(centre->notiLable()->text(), "开播通知");
    EXPECT_TRUE(centre->countdown().isRunning());
    RunLoop::main().advance(1s);
    EXPECT_EQ(centre->titletime()->text(), "30分00秒");
    RunLoop::main().advance(1s);
    EXPECT_EQ(centre->titletime()->text(), "29分59秒");
    EXPECT_TRUE(centre->tableView()->footerView()) << "six rows came: more may follow";
    ViewRenderer::renderToPNG(*window, (AppFolders::home() / "programme-centre.png").string());

    centre->startAsyncRequestData(false);
    ASSERT_TRUE(pageLoaded(11));
    EXPECT_EQ(calls("MobileService.InterviewService.getList").back()["page"], "2");
    EXPECT_TRUE(centre->tableView()->footerView());
    centre->startAsyncRequestData(false);
    ASSERT_TRUE(pageLoaded(14));
    EXPECT_FALSE(centre->tableView()->footerView()) << "a page of three is the last";
}

// The stand-in gives each programme a cover of its own: the rows tell their programmes apart.
TEST_F(StarCenterTest, EveryRowShowsItsOwnCover)
{
    const std::string imageHost = ClientConfig::imageHost();
    ASSERT_FALSE(ClientConfig::apply("imageHost = " + service.imageHost()));
    struct Restore {
        std::string host;
        ~Restore() { ClientConfig::apply("imageHost = " + host); }
    } restore{imageHost};
    ASSERT_TRUE(firstPages(1));
    ASSERT_TRUE(pageLoaded(5));
    centre->tableView()->m_tableView->layoutIfNeeded();
    std::vector<std::shared_ptr<UIImageView>> covers;
    std::vector<std::shared_ptr<UIImage>> placeholders;
    for (int row : {1, 2, 3}) {
        auto cell = std::dynamic_pointer_cast<LivingStarCell>(centre->tableView()->m_tableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        covers.push_back(cell->starheadimg);
        placeholders.push_back(cell->starheadimg->image());
    }
    ASSERT_TRUE(waitFor([&] {
        for (size_t i = 0; i < covers.size(); ++i)
            if (covers[i]->image() == placeholders[i])
                return false;
        return true;
    })) << "every cover arrives; the stand-in was asked for " << coversAsked();
    auto cornerPixel = [](const UIImageView& view) {
        return view.image()->pixelAt(view.image()->pixelWidth() / 8, view.image()->pixelHeight() / 8);
    };
    EXPECT_NE(cornerPixel(*covers[0]), cornerPixel(*covers[1]));
    EXPECT_NE(cornerPixel(*covers[1]), cornerPixel(*covers[2]));
    ViewRenderer::renderToPNG(*window, (AppFolders::home() / "programme-centre-covers.png").string());
}

// The header's tag and the rows' flags carry a mark (a bell, a play sign, a word) on their
// colour: never a plain shape.
TEST_F(StarCenterTest, TagsAndFlagsShowTheirMark)
{
    ASSERT_TRUE(firstPages(1));
    ASSERT_TRUE(pageLoaded(5));
    centre->tableView()->m_tableView->layoutIfNeeded();
    auto replayRow = std::dynamic_pointer_cast<LivingStarCell>(centre->tableView()->m_tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(replayRow);
    const std::pair<const char*, std::shared_ptr<UIImage>> pictures[] = {
        {"header tag", centre->typeimg()->image()},
        {"replay tag", UIImage::imageNamed("livingstar_review.png")},
        {"replay flag", replayRow->flagview->image()},
        {"upcoming flag", UIImage::imageNamed("livingstar_flagpre.png")},
    };
    for (const auto& [name, picture] : pictures) {
        ASSERT_TRUE(picture) << name;
        std::set<uint32_t> opaque;
        for (int y = 0; y < picture->pixelHeight(); ++y)
            for (int x = 0; x < picture->pixelWidth(); ++x)
                if (const uint32_t p = picture->pixelAt(x, y); p >> 24 == 0xff)
                    opaque.insert(p);
        EXPECT_GE(opaque.size(), 2u) << name << " is one plain colour";
    }
}

TEST_F(StarCenterTest, TheCountdownRunsOnlyWithinTheLastHourAndReloadsAfterItsEnd)
{
    EXPECT_TRUE(ProgrammeCountdown::qualifies(100, 3700));
    EXPECT_FALSE(ProgrammeCountdown::qualifies(100, 3701));
    EXPECT_FALSE(ProgrammeCountdown::qualifies(100, 100));
    EXPECT_EQ(ProgrammeCountdown::text(3600), "60分00秒");
    EXPECT_EQ(ProgrammeCountdown::text(59), "00分59秒");

    ASSERT_TRUE(firstPages(1));
    currentStartsIn(2);
    centre->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return centre->countdown().secondCount() == 2; }));
    RunLoop::main().advance(1s);
    EXPECT_EQ(centre->titletime()->text(), "00分02秒");
    RunLoop::main().advance(1s);
    EXPECT_EQ(centre->titletime()->text(), "00分01秒");
    const size_t before = callsOf("MobileService.InterviewService.getIndexInfo");
    // The reload that the zero asks for may be answered at once: its programme lies beyond the
    // hour, so that its answer cannot start a countdown of its own.
    currentStartsIn(3601);
    RunLoop::main().advance(1s);
    EXPECT_FALSE(centre->countdown().isRunning());
    ASSERT_TRUE(waitFor([&] { return callsOf("MobileService.InterviewService.getIndexInfo") == before + 1; }));

    // A refreshed programme outside the hour stops the old countdown: no reload at its zero.
    currentStartsIn(1000);
    centre->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return centre->countdown().secondCount() == 1000; }));
    currentStartsIn(3601);
    centre->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return !centre->countdown().isRunning(); }));
    EXPECT_NE(centre->titletime()->text().find("月"), std::string::npos);
}

TEST_F(StarCenterTest, TheBellAsksForALoginThenSubscribesOnceAtATime)
{
    ASSERT_TRUE(firstPages(1));
    int loginAsked = 0;
    NotificationCenter::defaultCenter().addObserver(this, [&](const Notification&) { ++loginAsked; }, LUMORANEEDLOGIN);
    centre->actionNoti(centre->notibtn().get());
    EXPECT_EQ(loginAsked, 1);
    settle();
    EXPECT_EQ(callsOf("Subscribe.PushSubscribeService.addSub"), 0u);

    UserInfo::sharedInstance().isLogin = true;
    service.setReply("Subscribe.PushSubscribeService.addSub", {{"status", 1}, {"data", 1}});
    centre->actionNoti(centre->notibtn().get());
    centre->actionNoti(centre->notibtn().get());
    ASSERT_TRUE(waitFor([&] { return centre->isPushSub(); }));
    EXPECT_EQ(centre->notiLable()->text(), "取消通知");
    EXPECT_TRUE(centre->notibtn()->isSelected());
    const auto sent = calls("Subscribe.PushSubscribeService.addSub");
    ASSERT_EQ(sent.size(), 1u) << "a tap while the request is in flight is ignored";
    EXPECT_EQ(sent[0], (json{{"typeId", "1"}, {"dataId", std::to_string(ProgrammeDesk::kCurrentShowId)}}));

    service.setReply("Subscribe.PushSubscribeService.delSub", {{"status", 0}, {"errorcode", "fail"}});
    centre->actionNoti(centre->notibtn().get());
    ASSERT_TRUE(waitFor([&] { return callsOf("Subscribe.PushSubscribeService.delSub") == 1; }));
    settle();
    EXPECT_TRUE(centre->isPushSub()) << "a failed unsubscribe keeps the bell";
}

TEST_F(StarCenterTest, ADetailScreensNoticeMovesTheBellOnlyForItsOwnProgramme)
{
    ASSERT_TRUE(firstPages(1));
    auto notice = [](bool subscribed, int showId) {
        NotificationCenter::defaultCenter().postNotificationName(UpdateSubscribeStatus, subscribed, {{"showId", showId}});
    };
    notice(true, ProgrammeDesk::kCurrentShowId - 3);
    EXPECT_FALSE(centre->isPushSub());
    EXPECT_EQ(centre->notiLable()->text(), "开播通知");
    notice(true, ProgrammeDesk::kCurrentShowId);
    EXPECT_TRUE(centre->isPushSub());
    EXPECT_EQ(centre->notiLable()->text(), "取消通知");
}

} // namespace
} // namespace lumora::test
