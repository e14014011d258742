// A tap on a programme that is on air, in the programme centre's header and in the home list,
// asks for its play status and enters the stand-in's live show room, as a visitor or a member:
// the stream's picture is drawn and a line of the room's chat reaches its page.
#include "home/LumoraListView.h"
#include "shell/app/ShowRoomScreensInstall.h"
#include "showroom/QivLivingStarViewController.h"
#include "showroom/StarCenterViewController.h"
#include "tests/player/front/FrontTestKit.h"
#include "tests/room/ServeUntil.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/media/AudioOutputRoute.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "service/LiveInfo.h"
#include "service/ServerInfo.h"
#include "service/UserInfo.h"
#include "platform/ui/web/UIWebView.h"

namespace lumora::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Holds the window that the entry screens are put into and the helpers that find the room, its
// picture and its chat text from outside. The helpers look everything up anew on each call, so
// they can be polled while the room is still opening.
class ProgrammeCoverTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("webRoot = " + service.webRoot() + "\nimageHost = " + service.imageHost()));
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        window->makeKeyAndVisible();
        // The home list opens the show room through the makers that the start-up installs.
        installShowRoomScreens();
    }
    void TearDown() override
    {
        // Finds a room only when a test stopped half-way; a finished entry has already left its
        // room and emptied the window.
        if (auto room = showRoom())
            room->exitRoom();
        // Lets the leaving run its course before the audio route and the service go away.
        RunLoop::main().advance(1s);
        setAudioOutputRoute({});
        ServiceLoopbackTest::TearDown();
        // These three are shared by the process, and the last entry logs a member in. Without the
        // clearing, the next test would start as that member.
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
        ServerInfo::sharedInstance().clear();
    }

    // The show room on top of the window's screens, if one is presented.
    std::shared_ptr<QivLivingStarViewController> showRoom() const
    {
        // Follows the chain of presented screens up from the root and returns the first show room
        // in it. With no root screen the loop does not run and the result is null.
        for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController())
            if (auto room = std::dynamic_pointer_cast<QivLivingStarViewController>(screen))
                return room;
        return nullptr;
    }
    // False at every stage that is not there yet: no room, no picture view under the tag, or
    // nothing drawn. That makes it fit for polling from the moment of the tap.
    bool pictureDrawn() const
    {
        auto room = showRoom();
        auto picture = room ? std::dynamic_pointer_cast<LMPlayerView>(
                                  room->playBgView()->viewWithTag(QivLivingStarViewController::kPictureTag))
                            : nullptr;
        if (!picture)
            return false;
        const Rgb p = pixelAt(*picture, 0.5, 0.5);
        return p.r + p.g + p.b > 60;
    }
    // Reads the text out of the chat page with a script. A room must be presented, and the caller
    // waits for the page to finish loading first.
    std::string pageText() const
    {
        return showRoom()->chatView()->chatView()->webView()->stringByEvaluatingJavaScriptFromString(
            "document.body.innerText");
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
};

// Walks each entry through the same steps: tap, play status, picture, chat, leaving. The order of
// the entries matters: the first expects to have made the only play status request so far, and the
// last leaves the user logged in.
TEST_F(ProgrammeCoverTest, ATapOnAProgrammeOnAirEntersItsLiveShowRoom)
{
    struct Entry {
        const char* name;
        // Shows the entry in the window and taps the programme 70001 there.
        std::function<void()> tap;
    };
    // An assertion that fails in here ends only this lambda; the test itself then stops at its
    // wait for the show room.
    auto tapHomeList = [this] {
        auto host = std::make_shared<UIViewController>();
        window->setRootViewController(host);
        auto list = LumoraListView::initWithFrame(CGRectMake(0, 0, 320, 455), "lumorabanner", {});
        host->view()->addSubview(list);
        // The list holds its request back for this delay, so the clock has to pass it before there
        // are programmes to wait for.
        RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
        // The row with index 3 is used below, so at least four programmes must be there.
        ASSERT_TRUE(waitFor([&] { return list->anchorCount() > 3; }));
        ASSERT_EQ(list->arrAnchor[3]->roomId, "70001");
        // Calls the selection directly, without a touch, so the row does not have to be scrolled
        // into sight.
        list->quiltViewDidSelectCellAtIndexPath(list->m_quiltView.get(), NSIndexPath::indexPathForRow(3, 0));
    };
    const Entry entries[] = {
        {"programme centre", [this] {
             // The centre's current programme is the one on air.
             service.setReply("MobileService.InterviewService.getIndexInfo",
                                {{"status", 1},
                                 {"data", {{"isPushSub", false},
                                           {"interview", {{"showId", 301}, {"roomId", "70001"}, {"roomStatus", 1},
                                                          {"status", 1}, {"title", "琪薇访谈 第301期"}, {"showTime", 0}}},
                                           {"interviewList", {{"list", json::array()}}}}}});
             auto centre = std::make_shared<StarCenterViewController>();
             window->setRootViewController(centre);
             RunLoop::main().advance(200ms);
             ASSERT_TRUE(waitFor([&] { return centre->roomId() == "70001"; }));
             // A double tap opens one room.
             uitest::tap(*centre->playbtn());
             uitest::tap(*centre->playbtn());
             ASSERT_TRUE(waitFor([&] { return centre->presentedViewController() != nullptr; }));
             // The condition never holds, so the loop runs the full 300 ms, long enough for an
             // unwanted second request or room to turn up.
             RunLoop::main().runUntil([] { return false; }, 300ms);
             // An exact count works only because this entry is the first; the shared checks below
             // look at the last call instead.
             EXPECT_EQ(calls("MobileService.InterviewService.getLatest").size(), 1u);
             // No second room stands on top of the first.
             EXPECT_EQ(centre->presentedViewController()->presentedViewController(), nullptr);
         }},
        {"home list", [&] { tapHomeList(); }},
        // A member has no visitor's key: the room information names the key to enter with.
        {"home list, logged in", [&] {
             auto& user = UserInfo::sharedInstance();
             // The user object is what the room's entry is checked against below: the chat session
             // must carry this member's id, not the visitor's.
             user.isLogin = true;
             user.userId = "10001";
             user.nickName = "晚风听歌";
             ServerInfo::sharedInstance().connectedUserId = "10001";
             tapHomeList();
         }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        entry.tap();
        ASSERT_TRUE(waitFor([&] { return showRoom() != nullptr; }));
        EXPECT_EQ(calls("MobileService.InterviewService.getLatest").back(), json({{"roomId", "70001"}}));
        auto room = showRoom();
        // Only the beginning is compared; the number of the show is left open.
        EXPECT_TRUE(room->starItem().nickName.starts_with("琪薇访谈 第")) << "the programme's title: " << room->starItem().nickName;

        ASSERT_TRUE(tickUntil([&] { return pictureDrawn(); }, 20s)) << "no picture of the show's stream";
        // Either answer ends the wait, so a refusal is reported by the check below and not as a
        // timeout.
        ASSERT_TRUE(serveUntil([&] {
            auto sessions = service.chat().sessions();
            return !sessions.empty() && (sessions.back().entered || sessions.back().enterRefused);
        }));
        const auto session = service.chat().sessions().back();
        EXPECT_TRUE(session.entered) << "the chat server refused the enter line's key";
        EXPECT_EQ(session.userId, UserInfo::sharedInstance().isLogin ? "10001" : "900001");
        // The line is pushed only once the page has loaded, so that there is a page to write it
        // into.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return room->chatView()->chatView()->isLoadFinished(); }, 30s));
        service.chat().pushLine("70001", R"({"cmd":501,"content":{"sendername":"夜猫子","chatmsg":"开场了","issecrect":0}})");
        EXPECT_TRUE(serveUntil([&] { return pageText().find("开场了") != std::string::npos; })) << pageText();

        room->exitRoom();
        RunLoop::main().advance(1s);
        // The leaving must reach the chat server as well, not just close the screen.
        ASSERT_TRUE(serveUntil([&] { return service.chat().sessions().back().left; }));
        // With the window emptied, showRoom() is null again, so the next entry's wait cannot be
        // met by this entry's room.
        window->setRootViewController(nullptr);
        // Drops the test's own hold on the room before the clock runs on, so what remains of it
        // can go in that second.
        room.reset();
        RunLoop::main().advance(1s);
    }
}

} // namespace
} // namespace lumora::test
