// The programme lists (the centre's and the detail screen's "更多节目") with the service out of
// reach: one message, then a note on the page (below the centre's header) that says so and how
// to try again, no loading sign left behind, and a tap or a pull that loads the list once the
// service is back. A next page that fails says so in the footer, and is asked again at a tap on
// it or a new drag to it, not at every frame of the drag it failed in.
#include "showroom/StarCenterViewController.h"
#include "showroom/StarReviewViewController.h"

#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/ClientConfig.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LMRefreshListLoadingView.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/ListSigns.h"
#include "tests/testkit/NoteInk.h"

#include <gtest/gtest.h>

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNoNetwork = "网络不可用，请检查！";
constexpr size_t kFirstPageRows = 5; // the stand-in's first page, the current programme left out

class UnreachableProgrammesTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        UIApplication::sharedApplication().reset();
        window->makeKeyAndVisible();
        m_port = service.port();
    }
    void TearDown() override
    {
        setAudioOutputRoute({});
        ServiceLoopbackTest::TearDown();
    }
    void bringServiceBack() { ASSERT_TRUE(service.start(m_port)); }

    std::shared_ptr<StarCenterViewController> showCentre()
    {
        auto centre = std::make_shared<StarCenterViewController>();
        window->setRootViewController(centre);
        RunLoop::main().advance(200ms); // the list asks for its first page 0.1 s after it is made
        return centre;
    }
    // A replay's detail screen on its "简介" page, its list not asked yet.
    std::shared_ptr<StarReviewViewController> openReplay()
    {
        auto root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        const nlohmann::json replay = {{"showId", 41}, {"status", 2}, {"roomStatus", 0}, {"title", "琪薇访谈"},
                                       {"showTime", 1'700'000'000}, {"mobileCover", ""},
                                       {"reviewUrl", service.webRoot() + "media/replay.mp4"}};
        auto detail = std::make_shared<StarReviewViewController>(replay, nullptr);
        root->presentViewController(detail, false);
        return detail;
    }
    // The same turned to its "更多节目" page, whose list asks for its first page.
    std::shared_ptr<StarReviewViewController> showReplays()
    {
        auto detail = openReplay();
        detail->pages()->setContentOffset(CGPointMake(detail->pages()->bounds().size.width, 0));
        RunLoop::main().advance(200ms);
        return detail;
    }

    // The service is reached through a network that drops the connection of every call of the
    // method `mtd` once the service has answered it.
    std::unique_ptr<testkit::DroppingProxy> dropEvery(const std::string& mtd)
    {
        auto network = std::make_unique<testkit::DroppingProxy>(
            service.port(), [mtd](const std::string&, const std::string& body) { return body.find(mtd) != std::string::npos; },
            1000);
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + network->root()));
        return network;
    }

    static std::shared_ptr<UIView> failureNote(HVTableView& list) { return EmptyListNote::shownOver(list); }
    static size_t rows(HVTableView& list) { return size_t(list.m_tableView->numberOfRowsInSection(0)); }
    // The list's request fails with `text`: its message over `screen` shows alone, then passes
    // and leaves the note.
    static void failsWithOneMessage(UIView& screen, HVTableView& list, const std::string& text)
    {
        ASSERT_TRUE(waitFor([&] { return !messagesShown(screen).empty(); }));
        settle();
        EXPECT_EQ(messagesShown(screen), std::vector<std::string>{text}) << "one message at a time";
        EXPECT_FALSE(loadingShown(list)) << "the loading sign ends with the failure";
        EXPECT_FALSE(list.reloading) << "the pull-down's header closes";
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
        EXPECT_TRUE(messagesShown(screen).empty());
        auto note = failureNote(list);
        ASSERT_TRUE(note) << "the page says why it is empty";
        EXPECT_TRUE(uitest::isVisible(*note));
        EXPECT_TRUE(uitest::findByText(*note, text));
        EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText));
    }
    // The note lies wholly below the centre's header, down to its caption, and is drawn there.
    static void noteBelowHeader(HVTableView& list)
    {
        auto note = failureNote(list);
        auto caption = uitest::findByText(*list.headerView(), "精彩回顾");
        ASSERT_TRUE(note && caption);
        const CGRect noteOnScreen = note->convertRectToView(note->bounds(), nullptr);
        const CGRect captionOnScreen = caption->convertRectToView(caption->bounds(), nullptr);
        const CGRect headerOnScreen = list.headerView()->convertRectToView(list.headerView()->bounds(), nullptr);
        EXPECT_GE(noteOnScreen.minY(), captionOnScreen.maxY());
        const CGRect aboveCaptionEnd = CGRectMake(0, headerOnScreen.minY(), headerOnScreen.width(),
                                                  captionOnScreen.maxY() - headerOnScreen.minY());
        EXPECT_EQ(note_ink::pixelsChanged(*note, aboveCaptionEnd), 0) << "no word of the note on the header";
        EXPECT_GT(note_ink::pixelsChanged(*note, noteOnScreen), 100) << "the note drawn in full";
    }
    // A finger pulls the list down from the note, which asks for the first page a moment later.
    static void pullDownFromNote(HVTableView& list)
    {
        const CGFloat y = failureNote(list)->center().y;
        uitest::drag(*list.m_tableView, {160, y}, {160, y + 250});
        EXPECT_TRUE(list.reloading);
        RunLoop::main().advance(seconds(HVTableView::kReloadDelay));
    }
    // Scrolls the list to its end from its top, as a finger would come back to it.
    static void scrollToEnd(HVTableView& list)
    {
        UITableView& table = *list.m_tableView;
        table.setContentOffset(CGPointMake(0, 0));
        table.setContentOffset(CGPointMake(0, table.contentSize().height - table.bounds().size.height));
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    int m_port = 0;
};

TEST_F(UnreachableProgrammesTest, TheCentreSaysItCannotReachTheServiceAndATapLoadsItOnceBack)
{
    service.stop();
    auto centre = showCentre();
    HVTableView& list = *centre->tableView();
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*centre->view(), list, kCannotConnect));
    EXPECT_EQ(rows(list), 0u);
    EXPECT_FALSE(list.footerView());
    window->layoutIfNeeded();
    keepScreenRender("ProgrammeCentreUnreachable.png");
    noteBelowHeader(list);

    pullDownFromNote(list);
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*centre->view(), list, kCannotConnect));
    window->layoutIfNeeded();
    noteBelowHeader(list);

    bringServiceBack();
    uitest::tap(*failureNote(list));
    EXPECT_FALSE(failureNote(list));
    EXPECT_TRUE(loadingShown(list)) << "the loading row shows while it asks";
    RunLoop::main().advance(seconds(HVTableView::kReloadDelay));
    ASSERT_TRUE(waitFor([&] { return rows(list) == kFirstPageRows && !centre->roomId().empty(); }));
    EXPECT_FALSE(failureNote(list));
    EXPECT_TRUE(messagesShown(*centre->view()).empty());
}

// The replays list fails the same way, without a network as well as with the service down, and
// a pull loads it once both are back.
TEST_F(UnreachableProgrammesTest, TheReplaysListSaysWhyItIsEmptyAndAPullLoadsItOnceBack)
{
    service.stop();
    auto detail = showReplays();
    HVTableView& list = *detail->tableView();
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*detail->view(), list, kCannotConnect));
    window->layoutIfNeeded();
    keepScreenRender("ProgrammeReplaysUnreachable.png");

    Reachability::setOverride(NetworkStatus::NotReachable);
    uitest::tap(*failureNote(list));
    RunLoop::main().advance(seconds(HVTableView::kReloadDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*detail->view(), list, kNoNetwork));

    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    bringServiceBack();
    pullDownFromNote(list);
    ASSERT_TRUE(waitFor([&] { return rows(list) == kFirstPageRows; }));
    EXPECT_FALSE(failureNote(list));
}

// A replay whose "更多节目" list fails (its connection dropped) leaves its "简介", which needs no
// service, without a message: the list's own note says it, there at once when its tab opens.
TEST_F(UnreachableProgrammesTest, AReplaysFailedListIsToldOnItsOwnTabNotOverItsIntroduction)
{
    auto network = dropEvery("getIndexInfo");
    auto detail = openReplay();
    UIView& screen = *detail->view();
    HVTableView& list = *detail->tableView();
    RunLoop::main().advance(200ms);
    ASSERT_TRUE(waitFor([&] { return failureNote(list) != nullptr; }));
    EXPECT_EQ(network->chosenReceived(), 1);
    settle();
    EXPECT_TRUE(messagesShown(screen).empty()) << "no message over 简介";
    RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds / 2)); // less than a message lasts
    EXPECT_TRUE(messagesShown(screen).empty());
    auto topic = uitest::findByText(screen, "琪薇话题");
    ASSERT_TRUE(topic);
    EXPECT_TRUE(uitest::isVisible(*topic));
    window->layoutIfNeeded();
    keepScreenRender("ReplayIntroductionListFailed.png");

    auto tab = uitest::findByText(screen, "更多节目");
    ASSERT_TRUE(tab);
    uitest::tap(*tab);
    EXPECT_EQ(detail->curTabIndex(), 1);
    auto note = failureNote(list);
    ASSERT_TRUE(note);
    EXPECT_TRUE(uitest::isVisible(*note)) << "the note is there as the tab opens";
    EXPECT_TRUE(uitest::findByText(*note, kConnectionLost));
    EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText));
    EXPECT_TRUE(messagesShown(screen).empty());
    EXPECT_FALSE(loadingShown(list));
    window->layoutIfNeeded();
    keepScreenRender("ReplayMoreProgrammesFailed.png");
    EXPECT_GT(note_ink::pixelsChanged(*note, note->convertRectToView(note->bounds(), nullptr)), 100)
        << "the note drawn on the tab";
}

// A failed refresh keeps the rows and their next page; a failed next page stops the footer's
// spinner and says so in it, and the end of the list asks again once scrolled back to.
TEST_F(UnreachableProgrammesTest, AFailedNextPageEndsItsSpinnerAndTheEndOfTheListAsksAgain)
{
    auto centre = showCentre();
    HVTableView& list = *centre->tableView();
    ASSERT_TRUE(waitFor([&] { return rows(list) == kFirstPageRows && !list.isRequestingData; }));
    ASSERT_TRUE(list.footerView());
    service.stop();

    centre->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return !messagesShown(*centre->view()).empty(); }));
    EXPECT_EQ(rows(list), kFirstPageRows) << "the rows shown stay";

    scrollToEnd(list);
    EXPECT_TRUE(list.isRequestingData);
    ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; })) << "the failure ends the request";
    EXPECT_EQ(messagesShown(*centre->view()), std::vector<std::string>{kCannotConnect});
    EXPECT_FALSE(loadingShown(list)) << "the footer's spinner ends with the failure";
    EXPECT_EQ(rows(list), kFirstPageRows);
    EXPECT_FALSE(failureNote(list)) << "a list with rows keeps no note";
    EXPECT_TRUE(uitest::findByText(*list.footerView(), LMRefreshListLoadingView::failedText(kCannotConnect)));
    RunLoop::main().advance(500ms); // the message fades in
    window->layoutIfNeeded();
    keepScreenRender("ProgrammeCentreNextPageFailed.png");

    bringServiceBack();
    scrollToEnd(list);
    EXPECT_TRUE(loadingShown(list)) << "the footer shows again while it asks";
    ASSERT_TRUE(waitFor([&] { return rows(list) == 2 * kFirstPageRows + 1 && !list.isRequestingData; }));
    const auto pages = calls("MobileService.InterviewService.getList");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back()["page"], "2") << "the page after the rows still shown";
}

// Every next page of the centre fails at once, its connection dropped: a drag of many frames at
// the end of the list asks once, and only a new drag to the end or a tap on the footer asks again.
TEST_F(UnreachableProgrammesTest, AFailedNextPageIsAskedAgainByANewDragOrATapNotByEveryFrame)
{
    using Step = std::function<void(HVTableView&)>;
    // Once a message before has passed, a finger drags the list 200 points up from 100 points
    // short of its footer, in 20 frames; every page asked fails before the next frame.
    const Step dragToTheEnd = [](HVTableView& list) {
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
        UITableView& table = *list.m_tableView;
        const CGFloat footerTop = table.contentSize().height - list.footerView()->frame().size.height;
        table.setContentOffset(CGPointMake(0, footerTop - table.bounds().size.height - 100));
        uitest::Finger finger(table, {160, 300});
        for (int frame = 1; frame <= 20; ++frame) {
            finger.move({160, CGFloat(300 - 10 * frame)});
            ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; }));
        }
        finger.lift();
        ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; }));
    };
    const Step tapTheFooter = [](HVTableView& list) {
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
        uitest::tap(*list.footerView());
        ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; }));
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int asked;
    } cases[] = {
        {"one drag to the end", {dragToTheEnd}, 1},
        {"two drags to the end", {dragToTheEnd, dragToTheEnd}, 2},
        {"a drag, then a tap on the footer", {dragToTheEnd, tapTheFooter}, 2},
    };
    for (const auto& c : cases) {
        auto network = dropEvery("getList");
        auto centre = showCentre();
        HVTableView& list = *centre->tableView();
        ASSERT_TRUE(waitFor([&] { return rows(list) == kFirstPageRows && !list.isRequestingData; })) << c.what;
        ASSERT_TRUE(list.footerView()) << c.what;
        for (const auto& step : c.steps)
            ASSERT_NO_FATAL_FAILURE(step(list)) << c.what;
        EXPECT_EQ(network->chosenReceived(), c.asked) << c.what;
        EXPECT_EQ(rows(list), kFirstPageRows) << c.what;
        EXPECT_EQ(messagesShown(*centre->view()), std::vector<std::string>{kConnectionLost}) << c.what;
        EXPECT_FALSE(loadingShown(list)) << c.what << ": the footer's spinner ends with the failure";
        EXPECT_TRUE(uitest::findByText(*list.footerView(), LMRefreshListLoadingView::failedText(kConnectionLost)))
            << c.what;
        window->setRootViewController(nullptr);
    }
}

} // namespace
} // namespace lumora::test
