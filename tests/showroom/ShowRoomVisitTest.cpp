// A visit to the stand-in's show room over its real chat socket and chat page: entering as a
// visitor, the six kinds of lines the room acts on, the viewer's chat, the one alert, leaving.
#include "tests/testkit/KeepRender.h"
#include "tests/showroom/ShowRoomVisit.h"
#include "tests/testkit/PaidSendFaults.h"

#include "gifts/QivGiftView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/StarLiveRushSeatView.h"
#include "service/HttpResponseParseMethod.h"
#include "service/ServerInfo.h"
#include "shell/ui/LiveNotLoginView.h"

namespace {

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;
using nlohmann::json;

class ShowRoomVisitTest : public ShowRoomVisit {
protected:
    std::string hudText()
    {
        auto hud = uitest::findOfClass<ProgressHUD>(*room->view());
        return hud ? hud->detailsLabelText() : std::string();
    }
    int alertsShown()
    {
        return int(uitest::findAllOfClass<UIAlertView>(*window).size());
    }
    // Every HUD text shown in the window.
    std::string messages()
    {
        std::string shown;
        for (const auto& hud : uitest::findAllOfClass<ProgressHUD>(*window))
            shown += hud->labelText() + hud->detailsLabelText() + "\n";
        return shown;
    }
    // A member with 1000 coins in the room's chat. The show's room has no enter key of its own:
    // a viewer enters with the visitor's, and as the member once the room is reset.
    void enterAsMember()
    {
        open();
        ASSERT_TRUE(entered("900001"));
        login("10001", 3);
        UserInfo::sharedInstance().coin = 1000;
        ServerInfo::sharedInstance().connectedUserId = "10001";
        service.wallets().set("10001", 1000);
        ASSERT_TRUE(pageLoaded());
        markPage();
        room->resetLive();
        ASSERT_TRUE(entered("10001"));
        ASSERT_TRUE(freshPageLoaded());
    }
    // The gift of 10 coins, sent from the panel the bar opens.
    void sendGiftOf10Coins()
    {
        auto bar = room->bottomView();
        uitest::tap(*bar->giftBtn());
        auto panel = bar->m_giftView();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(serveUntil([&] { return !panel->giftList().empty(); }));
        RunLoop::main().advance(1s);
        window->layoutIfNeeded();
        int gift = -1;
        for (size_t i = 0; i < panel->giftList().size(); ++i)
            if (panel->giftList()[i]->giftId == 102)
                gift = int(i);
        ASSERT_GE(gift, 0);
        uitest::tap(*panel->giftItem(gift));
        uitest::tap(*uitest::findByText(*panel, "赠送"));
    }
};

TEST_F(ShowRoomVisitTest, AVisitorEntersTheChatAndTheStreamAndLeavesOnce)
{
    open();
    ASSERT_TRUE(entered("900001"));
    const auto session = service.chat().sessions().back();
    EXPECT_EQ(session.roomId, kShowRoomId);
    EXPECT_EQ(session.richLevel, "0");
    // The room information names the guest: the fans ranking is now theirs.
    EXPECT_EQ(room->starItem().userId, kGuestId);
    EXPECT_EQ(room->starItem().nickName, "午夜电台");
    // Only the high stream exists.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].ends_with("live/70001.flv@4")) << plays[0];
    EXPECT_EQ(room->playBgView()->viewWithTag(QivLivingStarViewController::kPictureTag), player->view);

    ASSERT_TRUE(pageLoaded());
    EXPECT_TRUE(room->chatView()->chatView()->webView()->request().url.ends_with("static/html/android/acChat.html"));
    service.chat().pushLine(kShowRoomId, R"({"cmd":501,"content":{"sendername":"夜猫子","chatmsg":"开场了","issecrect":0}})");
    ASSERT_TRUE(serveUntil([&] { return eval("document.getElementById('lines').childNodes.length") == "1"; }));
    keepRender(*room->view(), "showroom.png");

    room->exitRoom();
    room->exitRoom();
    ASSERT_TRUE(serveUntil([&] { return service.chat().sessions().back().left; }));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(LiveInfo::sharedInstance().roomId.has_value());
    // The connection closes after the leave line and nothing enters again.
    settle();
    EXPECT_EQ(service.chat().sessions().size(), 1u);
}

TEST_F(ShowRoomVisitTest, ATapOnTheVideoClosesAnOpenBoardFirstAndTheFansPageSlidesTheBarAway)
{
    open();
    ASSERT_TRUE(entered("900001"));
    auto bar = room->bottomView();
    const CGFloat height = room->view()->bounds().size.height;
    bar->actionEmoji();
    RunLoop::main().advance(1s);
    uitest::tapAt(*room->overLayerView(), CGPointMake(100, 100));
    EXPECT_FALSE(bar->isActing());
    EXPECT_FALSE(room->view()->viewWithTag(QivLivingStarViewController::kRushSeatTag));

    uitest::tapAt(*room->overLayerView(), CGPointMake(100, 100));
    auto seats = std::dynamic_pointer_cast<StarLiveRushSeatView>(room->view()->viewWithTag(QivLivingStarViewController::kRushSeatTag));
    ASSERT_TRUE(seats);
    EXPECT_TRUE(seats->isLiving()); // the player is not stopped
    seats->removeFromSuperview();

    room->chatView()->containerView()->setContentOffset(CGPointMake(room->view()->bounds().size.width, 0));
    RunLoop::main().advance(1s);
    EXPECT_EQ(bar->frame().origin.y, height);
    room->chatView()->containerView()->setContentOffset(CGPointMake(0, 0));
    RunLoop::main().advance(1s);
    EXPECT_EQ(bar->frame().origin.y, height - QivLivingStarViewController::kBottomBarHeight);
}

// One line of the room's chat and what the room does with it.
struct LineCase {
    const char* line;
    bool toPage;
};

const LineCase kLines[] = {
    {R"({"cmd":342,"content":{"chatlevel":5,"chatstate":2}})", false},
    {R"({"cmd":501,"content":{"sendername":"夜猫子","chatmsg":"你好","issecrect":1}})", true},
    {R"({"cmd":601,"content":{"giftid":101,"num":3,"sendername":"夜猫子"}})", true},
    {R"({"cmd":601,"content":"not a gift"})", true},
    {R"({"cmd":606,"content":{"seatid":1,"robuserid":"10002","nickname":"夜猫子","cost":500}})", true},
    {R"({"cmd":901,"errorno":611})", false},
    {R"({"cmd":901,"errorno":605})", false},
    {R"({"cmd":4242,"content":{}})", true},
    // Broadcasts, stars, global gifts, fly screens, winnings, votes, songs, kicks, closings and
    // sealed numbers mean nothing here.
    {R"({"cmd":100,"content":{"actionId":4}})", false},
    {R"({"cmd":401,"content":{}})", false},
    {R"({"cmd":602,"content":{}})", false},
    {R"({"cmd":603,"content":{}})", false},
    {R"({"cmd":611,"content":{}})", false},
    {R"({"cmd":613,"content":{}})", false},
    {R"({"cmd":702,"content":{}})", false},
    {R"({"cmd":801,"content":{"userid":"900001"}})", false},
    {R"({"cmd":804,"content":{}})", false},
    {R"({"cmd":1001,"content":{"actionId":2}})", false},
};

TEST_F(ShowRoomVisitTest, SixKindsOfLinesAreActedOnAndEveryOtherIsDropped)
{
    open();
    ASSERT_TRUE(entered("900001"));
    ASSERT_TRUE(pageLoaded());
    recordPageMessages();
    // A seat bar is open to hear the seat line.
    room->showRushSeat(true);
    auto seats = std::dynamic_pointer_cast<StarLiveRushSeatView>(room->view()->viewWithTag(QivLivingStarViewController::kRushSeatTag));
    ASSERT_TRUE(seats);

    json expected = json::array();
    for (const auto& c : kLines) {
        service.chat().pushLine(kShowRoomId, c.line);
        if (c.toPage)
            expected.push_back(json::parse(c.line)["cmd"]);
    }
    service.chat().pushLine(kShowRoomId, R"({"cmd":501,"content":{"chatmsg":"end"}})");
    expected.push_back(501);
    ASSERT_TRUE(pageReceived(expected.size())) << pageMessages();
    EXPECT_EQ(json::parse(pageMessages()), expected);

    EXPECT_EQ(LiveInfo::sharedInstance().starLimitType, 2);
    EXPECT_EQ(LiveInfo::sharedInstance().starLimitValue, 5);
    ASSERT_EQ(room->giftQueue()->arrSendGiftMsg().size(), 1u);
    EXPECT_EQ(room->giftQueue()->arrSendGiftMsg().front().giftID, 101);
    EXPECT_EQ(room->giftQueue()->arrSendGiftMsg().front().giftCount, 3);
    ASSERT_FALSE(seats->arrSeat().empty());
    ASSERT_TRUE(seats->arrSeat()[0]) << "the 606 reached the seat bar";
    EXPECT_EQ(seats->arrSeat()[0]->nickName, "夜猫子");
    EXPECT_EQ(hudText(), "您发消息太频繁了！");
    // A kick or a closing leaves the viewer in the room, even after the message has gone.
    RunLoop::main().advance(2s);
    EXPECT_FALSE(room->hasExited());
}

TEST_F(ShowRoomVisitTest, TheViewersChatMeetsTheRoomsLimitAndLeavesTheFieldOnceWritten)
{
    open();
    ASSERT_TRUE(entered("900001"));
    // A visitor is asked to log in first.
    room->QivLivingStarBottomViewTextViewDidSendText(room->bottomView().get(), "你好");
    EXPECT_TRUE(uitest::findOfClass<LiveNotLoginView>(*room->view()));

    login("10001", 2);
    room->resetLive();
    ASSERT_TRUE(entered("10001"));
    auto text = room->bottomView()->m_textView();
    text->setText("大家好");
    // The room lets rich level 3 and up speak.
    room->QivLivingStarBottomViewTextViewDidSendText(room->bottomView().get(), text->text());
    EXPECT_EQ(hudText(), "本房间只允许3富及以上用户发言");
    EXPECT_EQ(text->text(), "大家好");

    UserInfo::sharedInstance().richLevel = 3;
    room->QivLivingStarBottomViewTextViewDidSendText(room->bottomView().get(), text->text());
    ASSERT_TRUE(serveUntil([&] { return text->text().empty(); }));
    ASSERT_TRUE(serveUntil([&] {
        const auto sessions = service.chat().sessions();
        for (const auto& line : sessions.back().lines)
            if (line.find("大家好") != std::string::npos)
                return true;
        return false;
    }));
    // The first connection left before the second entered, and never came back.
    auto sessions = service.chat().sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0].left);
}

TEST_F(ShowRoomVisitTest, AFailingRoomShowsOneAlertForTheWholeVisitAndStillOffersTheChat)
{
    service.setReply("MobileService.RoomService.Live", json::parse(R"({"status":4,"errorcode":"房间不存在"})"));
    open();
    ASSERT_TRUE(serveUntil([&] { return alertsShown() == 1; }));
    room->NetworkUnconnect(QivLivingStarViewController::kNetworkLostText);
    room->GetLiveFinish(4, "网络异常", nullptr);
    RunLoop::main().advance(1s);
    EXPECT_EQ(alertsShown(), 1);
    EXPECT_TRUE(plays.empty());
    EXPECT_FALSE(room->playerLoadingView()->isHidden()); // still "视频正在加载中"
}

// The income and audience calls that follow the room information find no network: the room's
// one alert says so.
TEST_F(ShowRoomVisitTest, TheCallsAfterTheRoomInformationReportAMissingNetwork)
{
    open();
    ASSERT_TRUE(entered("900001"));
    Reachability::setOverride(NetworkStatus::NotReachable);
    room->GetLiveFinish(0, "", json::object());
    Reachability::setOverride(std::nullopt);
    auto alert = uitest::findOfClass<UIAlertView>(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QivLivingStarViewController::kNetworkLostText);
    EXPECT_EQ(alertsShown(), 1);
}

// Leaving while the room presents a screen that presents another closes all of them.
TEST_F(ShowRoomVisitTest, LeavingClosesEveryScreenStackedOverTheRoom)
{
    open();
    auto first = std::make_shared<UIViewController>();
    room->presentViewController(first, false);
    first->presentViewController(std::make_shared<UIViewController>(), false);
    room->exitRoom();
    RunLoop::main().advance(1s);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(room->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ShowRoomVisitTest, AGiftSentFromTheBarsPanelReachesTheRoomsChatAndPlaysOverTheVideo)
{
    ASSERT_NO_FATAL_FAILURE(enterAsMember());
    recordPageMessages();
    const size_t overlayViews = room->overLayerView()->subviews().size();
    auto bar = room->bottomView();
    ASSERT_NO_FATAL_FAILURE(sendGiftOf10Coins());

    // The stand-in takes the price and tells the room's chat, whose line reaches the page and
    // the gift's animation over the video.
    ASSERT_TRUE(serveUntil([&] { return service.wallets().balance("10001") == 990; }));
    ASSERT_TRUE(pageReceived(1)) << pageMessages();
    EXPECT_EQ(pageMessages(), "[601]");
    ASSERT_TRUE(serveUntil([&] { return room->overLayerView()->subviews().size() > overlayViews; }, 20s));
    RunLoop::main().advance(1s);
    keepRender(*room->view(), "showroom-gift.png");
    EXPECT_EQ(bar->m_giftView(), nullptr) << "the panel closed after sending";
}

// The room shows the member's own gift lines: when a gift's answer is lost, its line in the chat
// tells it went through, and a fall of the balance by its price with no line of it is another
// device's spend, not told as the gift sent.
TEST_F(ShowRoomVisitTest, AGiftWhoseAnswerIsLostIsToldSentOnlyByItsLineInTheChat)
{
    struct Case {
        const char* what;
        PaidSendFault fault;
        bool spentElsewhere;
        const char* told;
    };
    const Case cases[] = {
        {"taken, its line heard", lostAnswers()[0], false, "已发送成功"},
        {"never taken, the same price spent elsewhere", lostAnswers()[1], true, "发送结果未知，当前星币余额：990.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(enterAsMember());
        {
            FaultyNetwork network(service, "GiftService.sendGift", c.fault);
            network.send([&] { sendGiftOf10Coins(); });
            // The line may come before the failed answer does: then the send is told sent at once.
            ASSERT_TRUE(serveUntil([&] {
                return messages().find("正在确认是否已发送") != std::string::npos ||
                       messages().find(c.told) != std::string::npos;
            })) << messages();
        }
        const Clock::TimePoint failedAt = Clock::now();
        if (c.spentElsewhere) {
            service.wallets().set("10001", 990);
            EXPECT_TRUE(watchToTheEnd(failedAt));
        }
        EXPECT_TRUE(serveUntil([&] { return messages().find(c.told) != std::string::npos; })) << messages();
        EXPECT_EQ(messages().find("已发送成功") != std::string::npos, !c.spentElsewhere) << messages();
        room->exitRoom();
        RunLoop::main().advance(3s); // the message goes
        room.reset();
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
    }
}

} // namespace
