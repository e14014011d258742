#pragma once
// A show room presented over a window, against the stand-in service on loopback; its player
// records what it was asked to play.
#include "showroom/QivLivingStarViewController.h"
#include "gifts/GiftManager.h"
#include "room/LumoraChatView.h"
#include "tests/room/RoomPlaybackFakes.h"
#include "tests/room/ServeUntil.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

namespace lumora::test {

inline constexpr const char* kShowRoomId = "70001";
inline constexpr const char* kGuestId = "20004";

class ShowRoomVisit : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        // Gift resources named by an earlier test's service are not this one's.
        GiftManager::resetForNewRun();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        if (room)
            room->exitRoom();
        RunLoop::main().advance(std::chrono::seconds(1));
        room.reset();
        ServiceLoopbackTest::TearDown();
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
    }

    // Opens the show room as the programme centre does: the room and the programme's title.
    void open(const std::string& roomId = kShowRoomId)
    {
        StarInfo star;
        star.roomId = roomId;
        star.nickName = "午夜电台";
        room = std::make_shared<QivLivingStarViewController>(star, [this] {
            auto made = std::make_unique<FakeRoomPlayer>(&plays, &destroyed);
            player = made.get();
            return made;
        });
        root->presentViewController(room, true);
        RunLoop::main().advance(std::chrono::seconds(1));
    }
    bool entered(const std::string& userId)
    {
        return serveUntil([&] {
            auto sessions = service.chat().sessions();
            return !sessions.empty() && sessions.back().entered && sessions.back().userId == userId;
        });
    }
    bool pageLoaded()
    {
        return RunLoop::main().runUntil([&] { return room->chatView()->chatView()->isLoadFinished(); },
                                        std::chrono::seconds(30));
    }
    // A page loaded again (after the room's reset) is told from the one before by a mark that
    // only the old page carries: a finish still on its way for the old page proves nothing.
    void markPage() { eval("window.oldPage = true;"); }
    bool freshPageLoaded()
    {
        return RunLoop::main().runUntil(
            [&] { return room->chatView()->chatView()->isLoadFinished() && eval("String(window.oldPage)") == "undefined"; },
            std::chrono::seconds(30));
    }
    std::string eval(const std::string& script)
    {
        return room->chatView()->chatView()->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // The page records the cmd of every message it is handed.
    void recordPageMessages()
    {
        eval("window.received = []; var shown = run; run = function(t) { received.push(JSON.parse(t).cmd); shown(t); };");
    }
    std::string pageMessages() { return eval("JSON.stringify(received)"); }
    // The page gets its lines at the chat's pace: while they are awaited, time moves on by one
    // pace for each 20 ms of real time, which lets the lines come off the socket between paces.
    bool pageReceived(size_t count)
    {
        auto nextPace = std::chrono::steady_clock::now();
        return serveUntil([&] {
            if (nlohmann::json::parse(pageMessages()).size() == count)
                return true;
            if (std::chrono::steady_clock::now() >= nextPace) {
                RunLoop::main().advance(LumoraChatView::kChatPace);
                nextPace += std::chrono::milliseconds(20);
            }
            return false;
        });
    }
    void login(const std::string& userId, int richLevel)
    {
        auto& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = userId;
        user.nickName = "晚风听歌";
        user.richLevel = richLevel;
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<QivLivingStarViewController> room;
    std::vector<std::string> plays;
    bool destroyed = false;
    FakeRoomPlayer* player = nullptr;
};

} // namespace lumora::test
