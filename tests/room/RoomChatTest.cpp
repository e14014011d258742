// The viewer's chat lines and their targets: public lines become socket packets, private ones go
// to the stand-in service over HTTP and come back as the viewer's own copy for his private page.
#include "room/RoomChat.h"

#include "platform/foundation/NotificationCenter.h"
#include "service/LiveInfo.h"
#include "shell/ui/JavaScriptAlert.h"
#include "tests/room/ChatPageVisit.h"
#include "service/URLEncoder.h"
#include "service/UserInfo.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/ExchangeWait.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using namespace lumora;
using namespace std::chrono_literals;

// Records what the chat asks of the room.
struct RoomChatRecorder : RoomChatDelegate {
    // Each request to the room lands here as a short text, in the order it was made. Tests compare
    // the whole vector, so an extra or reordered call fails them, not only a missing one.
    std::vector<std::string> calls;
    std::vector<json> packets;
    // The flag is true for a message meant for the public page and false for the private one.
    std::vector<std::pair<bool, json>> pageMessages;
    std::shared_ptr<LumoraChatView> privatePage; // when set, gets the private page's messages

    void showMessage(const std::string& text) override { calls.push_back("message " + text); }
    void showNotLoginView() override { calls.push_back("login overlay"); }
    // A packet must end in a newline. That byte is cut off before parsing, and a packet without it
    // fails the test and is not recorded.
    void sendPublicChatPacket(const std::vector<uint8_t>& packet) override
    {
        ASSERT_EQ(packet.back(), '\n');
        packets.push_back(json::parse(packet.begin(), packet.end() - 1));
    }
    // Each message is recorded, but only private ones go on to the real page, and only when a test
    // has set one.
    void loadWebChatMessage(bool isPublic, const std::string& message) override
    {
        pageMessages.emplace_back(isPublic, json::parse(message));
        if (!isPublic && privatePage)
            privatePage->loadChatMsg(message);
    }
    void clearTextViewData() override { calls.push_back("input cleared"); }
    void updatePrivaterName(const std::string& name) override { calls.push_back("name " + name); }
    void selectedPrivateMsgBtn(bool isPrivate) override { calls.push_back(isPrivate ? "bar private" : "bar public"); }
    void clickPrivateMsgButton(bool showPrivate) override { calls.push_back(showPrivate ? "private page" : "public page"); }
    void lookAudienceInfo(const AudienceInfo& a) override { calls.push_back("look " + a.userid + " " + a.nickname); }
    void sendGiftToAudience(const AudienceInfo& a) override { calls.push_back("gift " + a.userid); }
    void banAudienceSpeak(const AudienceInfo& a) override { calls.push_back("ban " + a.userid); }
    void kickoutAudience(const AudienceInfo& a) override { calls.push_back("kick " + a.userid); }
    // Only the number of names is kept, so "targets 2" stands for a list holding everyone and the
    // star.
    void showChatTargets(const ChatTargets& targets) override
    {
        calls.push_back("targets " + std::to_string(targets.arrPrivateName().size()));
    }
};

// Each test starts with a logged-in viewer of rich level 5 and a chat already pointed at star
// 20001 in room 60001. The expected ids, names and levels in the tests below come from these
// values.
class RoomChatTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        auto& viewer = UserInfo::sharedInstance();
        viewer.isLogin = true;
        viewer.userId = "10001";
        viewer.nickName = "晚风听歌";
        viewer.richLevel = 5;
        chat->setStar("60001", "20001", "小星星");
    }
    void TearDown() override
    {
        // Both objects are shared by the whole process. Without the clearing, the login or a
        // room's speaking limit set by one test would carry over into the next.
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // Members are built in declaration order, and the chat is created from the recorder, so this
    // one has to stay first.
    std::shared_ptr<RoomChatRecorder> room = std::make_shared<RoomChatRecorder>();
    std::shared_ptr<RoomChat> chat = RoomChat::create(room);
};

TEST_F(RoomChatTest, AViewerNotLoggedInIsOfferedTheLoginOnly)
{
    // SetUp() has logged the viewer in, so the test takes that back before the line is sent.
    UserInfo::sharedInstance().isLogin = false;
    chat->clickSendChatMessage("你好", true);
    EXPECT_EQ(room->calls, std::vector<std::string>{"login overlay"});
    EXPECT_TRUE(room->packets.empty());
}

TEST_F(RoomChatTest, PublicLinesGoToTheSelectedTargetAndRefusalsAreShown)
{
    // No target has been picked yet, so the line goes to the star that setStar() selected.
    chat->clickSendChatMessage("主播好", true);
    ASSERT_EQ(room->packets.size(), 1u);
    EXPECT_EQ(room->packets[0]["cmd"], 501);
    EXPECT_EQ(room->packets[0]["receiverid"], "20001");
    EXPECT_EQ(room->packets[0]["receivername"], "小星星");
    EXPECT_EQ(room->packets[0]["chatmsg"], "主播好");

    chat->selectPrivateName("所有人", 0);
    chat->clickSendChatMessage("大家好", true);
    ASSERT_EQ(room->packets.size(), 2u);
    EXPECT_EQ(room->packets[1]["receiverid"], "0");
    EXPECT_EQ(room->packets[1]["receivername"], ""); // everyone has no name on the wire

    // The viewer's rich level is 5 and the limit is 6, so the next line is refused: the packet
    // count stays at 2 and the limit appears in the message.
    LiveInfo::sharedInstance().starLimitType = 2;
    LiveInfo::sharedInstance().starLimitValue = 6;
    chat->clickSendChatMessage("还能说吗", true);
    EXPECT_EQ(room->packets.size(), 2u);
    EXPECT_EQ(room->calls.back(), "message 本房间只允许6富及以上用户发言");

    // The list holds two names, so index 9 points at nobody. The level limit still applies, so the
    // empty call list also shows that a missing target ends the send before the limit is reported.
    // The calls are cleared after the selection so that only the send is judged.
    chat->selectPrivateName("?", 9); // a selection past the list sends nothing and says nothing
    room->calls.clear();
    chat->clickSendChatMessage("x", true);
    EXPECT_TRUE(room->calls.empty());
}

TEST_F(RoomChatTest, PickedViewersAreListedOnceAndSelected)
{
    EXPECT_EQ(chat->targets().curSelPrivateNameIndex(), 1); // the star
    chat->clickSelectedNameButton();
    EXPECT_EQ(room->calls.back(), "targets 2"); // everyone and the star are always there

    // A new viewer is appended after everyone (0) and the star (1) and so gets index 2. The room
    // is then told the name first, the page second and the bar last.
    chat->sendChatMsgToAudience({"10002", "夜猫子", 3});
    EXPECT_EQ(room->calls, (std::vector<std::string>{"targets 2", "name 夜猫子", "public page", "bar public"}));
    EXPECT_EQ(chat->targets().curSelPrivateNameIndex(), 2);

    // The star is already in the list, so picking her moves the selection to index 1 and adds
    // nothing.
    chat->sendChatMsgToAudience({"20001", "小星星", 0});
    EXPECT_EQ(chat->targets().curSelPrivateNameIndex(), 1);
    chat->sendChatMsgToAudience({"010002", "夜猫子", 3}); // ids compare as integers
    EXPECT_EQ(chat->targets().curSelPrivateNameIndex(), 2);
    EXPECT_EQ(chat->targets().arrPrivateName().size(), 3u);

    // A change of star rebuilds the list: the three names shrink to everyone and the new star, the
    // picked viewer is dropped, and the new star is selected.
    chat->setStar("60002", "20002", "新主播");
    ASSERT_EQ(chat->targets().arrPrivateName().size(), 2u);
    EXPECT_EQ(chat->targets().selected()->nickName, "新主播");
}

TEST_F(RoomChatTest, APrivateLineIsSentOverHttpAndEchoedToThePrivatePage)
{
    room->privatePage = LumoraChatView::initWithFrame(CGRectMake(0, 0, 320, 475), false);
    // The test does not wait for the page to finish loading before it sends, so the echo may
    // arrive early and must still be shown in the end.
    room->privatePage->loadWebRequest();
    chat->sendChatMsgToAudience({"10002", "夜猫子", 3});
    // Picking the viewer made three calls of its own. They are dropped so that the later
    // comparison sees only what the send causes.
    room->calls.clear();
    chat->clickSendChatMessage("悄悄话", false);
    ASSERT_TRUE(waitFor([&] { return !room->pageMessages.empty(); }));

    ASSERT_EQ(room->pageMessages.size(), 1u);
    const auto& [isPublic, echo] = room->pageMessages[0];
    EXPECT_FALSE(isPublic);
    EXPECT_EQ(echo["cmd"], 501);
    EXPECT_EQ(echo["roomid"], "60001");
    // In his own copy the viewer appears as "我", not under his nickname. The two levels travel as
    // text, "5" from the viewer and "3" from the picked target, while the secret mark is a number.
    EXPECT_EQ(echo["content"]["sendername"], "我");
    EXPECT_EQ(echo["content"]["senderrichlevel"], "5");
    EXPECT_EQ(echo["content"]["receiverid"], "10002");
    EXPECT_EQ(echo["content"]["receivername"], "夜猫子");
    EXPECT_EQ(echo["content"]["receiverrichlevel"], "3");
    EXPECT_EQ(echo["content"]["chatmsg"], "悄悄话");
    EXPECT_EQ(echo["content"]["issecrect"], 1);
    EXPECT_FALSE(echo["time"].get<std::string>().empty());
    EXPECT_EQ(room->calls, std::vector<std::string>{"input cleared"});
    // The text is read back from the page itself, so the check covers the page's script as well as
    // the echo handed to it.
    auto shown = [&] {
        return room->privatePage->webView()->stringByEvaluatingJavaScriptFromString(
            "document.getElementById('lines').innerText");
    };
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return shown() == "我 对 夜猫子 悄悄说：悄悄话"; }, 30s)) << shown();

    // The call is looked up by its method name, so other requests the service may have received do
    // not disturb the check.
    const auto requests = service.requests();
    const auto call = std::find_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) {
        return fieldValue(r.fields, "mtd") == "MobileService.ChatService.privateChat";
    });
    ASSERT_NE(call, requests.end());
    const auto& sent = call->fields;
    // The arguments are one form field holding URL-encoded JSON, so they are decoded first and
    // parsed second.
    const auto args = json::parse(URLEncoder::decode(fieldValue(sent, "args")).value_or(""));
    EXPECT_EQ(args["toUserId"], "10002");
    EXPECT_EQ(args["content"], "悄悄话");
    EXPECT_EQ(args["roomId"], "60001");
}

TEST_F(RoomChatTest, ARefusedPrivateLineShowsTheServiceTextAndKeepsTheInput)
{
    // The reply has to be in place before the line is sent. Its error text is what the room must
    // show word for word, and the single expected call also proves that the input was not cleared.
    service.setReply("MobileService.ChatService.privateChat", json::parse(R"({"status":0,"errorcode":"对方不在房间"})"));
    chat->sendChatMsgToAudience({"10002", "夜猫子", 3});
    room->calls.clear();
    chat->clickSendChatMessage("悄悄话", false);
    ASSERT_TRUE(waitFor([&] { return !room->calls.empty(); }));
    EXPECT_EQ(room->calls, std::vector<std::string>{"message 对方不在房间"});
    EXPECT_TRUE(room->pageMessages.empty());
}

TEST_F(RoomChatTest, APrivateLineAnsweredAfterAStarChangeIsNotEchoedInTheNewRoom)
{
    chat->sendChatMsgToAudience({"10002", "夜猫子", 3});
    chat->clickSendChatMessage("悄悄话", false);
    // The star changes before the test waits for the exchange, so the answer belongs to a room the
    // viewer has already left.
    chat->setStar("60002", "20002", "新主播");
    // The request must have reached the service first, otherwise an empty message list would prove
    // nothing.
    ASSERT_TRUE(service.waitForRequests(1, kExchangeWait));
    settle();
    EXPECT_TRUE(room->pageMessages.empty());
}

// Taps a chat line's user name on a page, then an action of the menu that opens: the page asks
// the client through a prompt.
void askAbout(UIWebView& page, int line, const std::string& method)
{
    // Both clicks run in one script: the first opens the menu for the chosen line, the second
    // needs that menu to be there. Lines count from 0.
    page.evaluateJavaScript("document.querySelectorAll('#lines a.user')[" + std::to_string(line) +
                            "].click(); document.querySelector('#menu a[data-method=" + method + "]').click();");
}

TEST_F(RoomChatTest, OnlyTheRoomsOwnChatPagesActThroughTheirPrompts)
{
    JavaScriptAlert::install();
    // The counter rises for a prompt from either page, so the test can tell a prompt that was
    // ignored from one that never came.
    int prompts = 0;
    NotificationCenter::defaultCenter().addObserver(&prompts, [&](const Notification&) { ++prompts; },
                                                    JavaScriptPromptNotification);
    auto own = LumoraChatView::initWithFrame(CGRectMake(0, 0, 320, 475), true);
    auto foreign = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 400)); // the same page, not the room's
    // Only this page is registered with the chat. The foreign one shows the same HTML and can
    // raise the same prompts, but has no right to act.
    chat->setChatPages({own});
    own->loadWebRequest();
    foreign->loadRequest({service.webRoot() + "static/html/android/chat.html"});
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            // The plain web view is taken as ready once the page's own run function exists, since
            // the lines are shown by calling it.
            return own->isLoadFinished() && !foreign->isLoading() &&
                   foreign->stringByEvaluatingJavaScriptFromString("typeof run") == "function";
        },
        30s));
    // The second line carries the viewer's own id, 10001, which makes him the sender.
    json ownLine = json::parse(chatLine("晚风听歌", "我自己"));
    ownLine["content"]["senderid"] = "10001";
    for (const auto& line : {chatLine("夜猫子", "你好"), ownLine.dump()}) {
        own->loadChatMsg(line);
        foreign->evaluateJavaScript(PageScript::runCall(line));
    }
    auto linesOn = [](UIWebView& page) {
        return page.stringByEvaluatingJavaScriptFromString("document.querySelectorAll('#lines a.user').length");
    };
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return linesOn(*own->webView()) == "2" && linesOn(*foreign) == "2"; }, 30s));

    askAbout(*foreign, 0, "goInfo");
    askAbout(*foreign, 0, "chatWith");
    askAbout(*own->webView(), 1, "goInfo"); // the viewer himself
    // Waiting for all three prompts makes the empty call list meaningful: they arrived and were
    // turned down, two for their page and one for naming the viewer himself.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return prompts == 3; }, 30s));
    EXPECT_TRUE(room->calls.empty());

    for (const char* method : {"goInfo", "sendGift", "banChat", "kickOut", "chatWith"})
        askAbout(*own->webView(), 0, method);
    // Five more prompts bring the count from 3 to 8. They give seven calls, because chatWith alone
    // makes three and each of the others one.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return prompts == 8; }, 30s));
    EXPECT_EQ(room->calls, (std::vector<std::string>{"look 10002 夜猫子", "gift 10002", "ban 10002", "kick 10002",
                                                     "name 夜猫子", "public page", "bar public"}));
    EXPECT_EQ(chat->targets().selected()->userId, "10002");
    // The observer is registered under the address of a local variable and writes to it, so it
    // must go before the test returns. The dialog hooks are likewise reset for the tests that
    // follow.
    NotificationCenter::defaultCenter().removeObserver(&prompts);
    UIWebView::setPageDialogHooks({});
}

} // namespace
