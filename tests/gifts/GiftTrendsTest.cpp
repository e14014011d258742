// The gift trends of a show against the stand-in, which lists the gifts a room's star received:
// the times as clock times, the alternating rows, and the underlined invitation of an empty
// show whose tap closes the screen before the room is asked for its gift shop; every gift the
// room heard is listed, its lively viewers' too.
#include "gifts/GiftTrendsCell.h"
#include "gifts/GiftTrendsViewController.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/ScopedTimeZone.h"
#include "tests/tools/standin/ChatTestClient.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/SocketRequestMethod.h"
#include "shell/ui/GiftInvitation.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using namespace lumora;
using nlohmann::json;

TEST(GiftTrendsInfo, TimesAreClockTimesOfTheDeviceWithoutTheDate)
{
    // POSIX counts the offset in TZ strings westward, so "CST-8" means eight hours ahead of UTC.
    // 1709618829 is 06:07:09 UTC and must read 14:07:09, whatever zone the machine running the
    // test is in.
    ScopedTimeZone zone{"CST-8"};
    struct Case {
        // Held as json so that one table can feed both numbers and a quoted number through the
        // same dictionary key.
        json time;
        const char* shown;
    };
    const Case cases[] = {
        {1709618829, "14:07:09"},   // 2024-03-05 in UTC+8
        {1709705229, "14:07:09"},   // a day later
        {"1709622000", "15:00:00"}, // a numeric text
        {0, "08:00:00"},
    };
    for (const auto& c : cases) {
        auto info = GiftTrendsInfo::initWithJsonDictionary({{"image", "a.png"}, {"senderName", "晚风"}, {"time", c.time}});
        EXPECT_EQ(info->timeStr, c.shown) << c.time;
    }
}

// Stands an empty controller in for the room and presents the trends screen from it. Requests for
// the gift shop are counted through the notification, so a test can tell when one was posted as
// well as whether it was.
class GiftTrendsTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kShowRoom = "70001";

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->setRootViewController(room);
        window->makeKeyAndVisible();
        NotificationCenter::defaultCenter().addObserver(this, [this](const Notification&) { ++giftShopsAsked; },
                                                        GiftShopShouldShowNotification);
    }
    void TearDown() override
    {
        // The notification center is shared by the whole process and its block captures this
        // fixture, so the observer has to go before the fixture does; otherwise a later post would
        // call into a destroyed test.
        NotificationCenter::defaultCenter().removeObserver(this);
        ServiceLoopbackTest::TearDown();
    }

    // A gift sent in the room by the user, through the service.
    void send(const std::string& userId, int giftId)
    {
        // The request names the receiver, the gift and the room but not the sender, so the sender
        // is set here first. It stays set after the call, so each send has to name its own user.
        ServerInfo::sharedInstance().connectedUserId = userId;
        bool done = false;
        AppHttpRequest::httpPostRequestWithBlock(
            nullptr, "", HttpRequestMethod::packageSendGift("20002", std::to_string(giftId), 1, kShowRoom, false),
            [&](const std::optional<std::string>& text, const std::optional<Error>&) { done = text.has_value(); });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    void open(const std::string& roomId)
    {
        page = std::make_shared<GiftTrendsViewController>(roomId);
        room->presentViewController(page, true);
        // Lets the animated presentation finish. The gifts arrive on their own, so callers still
        // wait for the table or the invitation before looking at either.
        RunLoop::main().advance(seconds(0.5));
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> room = std::make_shared<UIViewController>();
    std::shared_ptr<GiftTrendsViewController> page;
    int giftShopsAsked = 0;
};

TEST_F(GiftTrendsTest, TheShowsGiftsAreListedNewestFirstOnAlternatingRows)
{
    // Both wallets are filled before the sends, since gifts are paid from them.
    service.wallets().set("10001", 100);
    service.wallets().set("20001", 100);
    // The first and last sends share a sender but differ in gift, so the names and the picture
    // together pin the order. Newest first puts gift 101 in row 2; listed oldest first, the names
    // would still match but row 2 would show 102.png.
    send("10001", 101);
    send("20001", 102);
    send("10001", 102);
    open(kShowRoom);
    // The table is null until the screen has gifts to show, so the pointer is tested before its
    // rows are counted.
    ASSERT_TRUE(waitFor([&] { return page->m_tableView && page->m_tableView->numberOfRowsInSection(0) == 3; }));
    window->layoutIfNeeded();
    EXPECT_EQ(page->m_dataList[0]->senderName, "晚风听歌");
    EXPECT_EQ(page->m_dataList[1]->senderName, "小鹿唱歌");
    // These gifts are sent at the time of the run, so only the length of HH:MM:SS can be checked
    // here.
    EXPECT_EQ(page->m_dataList[0]->timeStr.size(), 8u);
    EXPECT_EQ(page->m_dataList[2]->giftUrl, service.webRoot() + "img/gift/101.png");
    const UIColor expected[] = {GiftTrendsCell::kEvenRow, GiftTrendsCell::kOddRow, GiftTrendsCell::kEvenRow};
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<GiftTrendsCell>(
            page->m_tableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->backgroundColor(), expected[row]) << row;
        EXPECT_EQ(cell->sendNameLb->text(), page->m_dataList[row]->senderName);
    }
    EXPECT_EQ(page->m_invitation, nullptr);
    auto first = std::dynamic_pointer_cast<GiftTrendsCell>(page->m_tableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(waitFor([&] { return first->giftImage->image() != nullptr; })) << "the gift's picture loads";
    keepRender(*page->view(), "GiftTrends.png");
}

TEST_F(GiftTrendsTest, EveryGiftTheRoomHeardIsListed)
{
    // The lively room's viewers send gifts of their own, which the room shows like any other.
    standin_test::ChatTestClient watcher(service.chatPort());
    ASSERT_TRUE(watcher.connected());
    watcher.send(SocketRequestMethod::packageEnterRoom("60001", "20001", "900001", "听众", 3, "ext", "enter-60001"));
    // The watcher must be in the room before the viewers start sending; a gift sent earlier would
    // be listed but never counted by it.
    ASSERT_TRUE(service.chat().waitForLines(
        [](const auto& sessions) { return !sessions.empty() && sessions.back().entered; }, std::chrono::seconds(5)));
    service.setLively(std::chrono::milliseconds(20));
    ASSERT_TRUE(watcher.receive(8));
    // Stopped before counting, so that the room's list does not grow past what the watcher has
    // heard.
    service.setLively(std::chrono::milliseconds(0));
    const auto heard = std::count_if(watcher.delegate.received.begin(), watcher.delegate.received.end(),
                                     [](const auto& line) { return line.handler == "gift"; });
    // Other lines arrive among the gifts, so this makes sure the comparison below rests on several
    // gifts.
    ASSERT_GE(heard, 2);

    open("60001");
    ASSERT_TRUE(waitFor([&] { return page->m_tableView != nullptr; }));
    EXPECT_EQ(page->m_tableView->numberOfRowsInSection(0), heard);
}

TEST_F(GiftTrendsTest, AnEmptyShowInvitesAGiftAndItsTapAsksForTheShopOnceClosed)
{
    open("70002");
    ASSERT_TRUE(waitFor([&] { return page->m_invitation != nullptr; }));
    EXPECT_EQ(page->m_invitation->text(), GiftTrendsViewController::kInvitation);
    EXPECT_TRUE(page->m_invitation->isUnderlined());
    // The invitation takes the table's place: an empty show builds no table at all.
    EXPECT_EQ(page->m_tableView, nullptr);
    keepRender(*page->view(), "GiftTrendsEmpty.png");

    uitest::tap(*page->m_invitation);
    EXPECT_EQ(giftShopsAsked, 0) << "not before the screen has gone";
    // The tap only starts the closing. The count is still 0 right after it and becomes 1 once this
    // half second has let the screen go.
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(giftShopsAsked, 1);
    EXPECT_EQ(room->presentedViewController(), nullptr);
}

TEST_F(GiftTrendsTest, TheBackButtonClosesWithoutAskingForTheShop)
{
    open("70002");
    ASSERT_TRUE(waitFor([&] { return page->m_invitation != nullptr; }));
    page->leftDrawerButtonPress(nullptr);
    // The same half second in which the invitation's tap produces its request, so a request made
    // by this way of closing would be counted too.
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(room->presentedViewController(), nullptr);
    EXPECT_EQ(giftShopsAsked, 0);
}

} // namespace
