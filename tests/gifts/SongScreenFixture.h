#pragma once
// The song-request screen over a room-shaped host, against the stand-in service (its song desk
// and search endpoint), with a viewer logged in as 10001 and the star 20001 of room 60001 live.
#include "tests/service/ServiceLoopback.h"

#include "gifts/VodSongViewController.h"
#include "gifts/VodWishView.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/StarIsLive.h"
#include "service/ServerInfo.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <atomic>

class SongScreenTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kViewer = "10001";
    static constexpr const char* kStar = "20001";

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("songSearchHost = " + service.songSearchHost()));
        UserInfo& user = UserInfo::sharedInstance();
        user.clear();
        user.isLogin = true;
        user.userId = kViewer;
        user.coin = 1000;
        ServerInfo::sharedInstance().connectedUserId = kViewer;
        service.wallets().set(kViewer, 1000);
        gStarIsLive = true;
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        room = std::make_shared<lumora::UIView>(window->bounds());
        window->addSubview(room);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (const auto& alert : lumora::UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
        UserInfo::sharedInstance().clear();
        gStarIsLive = false;
        ServiceLoopbackTest::TearDown();
    }

    // Opens the screen over the room as the room's song button does, and waits for both lists.
    std::shared_ptr<VodSongViewController> openScreen(const std::string& starLevel = "5")
    {
        auto screen = std::make_shared<VodSongViewController>();
        StarInfo star;
        star.userId = kStar;
        star.roomId = "60001";
        star.nickName = "小鹿唱歌";
        star.starLevel = starLevel;
        screen->setCurStarInfo(star);
        room->addSubview(screen->view());
        lumora::RunLoop::main().advance(std::chrono::milliseconds(100));
        EXPECT_TRUE(waitFor([&] { return !screen->pages->arrSongs.empty() && !screen->pages->arrRecvSongs.empty(); }));
        return screen;
    }
    // Scrolls the list to its end, which asks for the next page while a footer is set.
    static void scrollToEnd(HVTableView& list)
    {
        auto& table = *list.m_tableView;
        const double end = std::max(0.0, table.contentSize().height - table.bounds().size.height);
        table.setContentOffset(lumora::CGPointMake(0, end + 1));
    }
    // The decoded arguments of the service calls of `mtd` received so far.
    std::vector<nlohmann::json> calls(const std::string& mtd) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& request : service.requests())
            if (lumora::fieldValue(request.fields, "mtd") == mtd)
                found.push_back(nlohmann::json::parse(
                    lumora::percentUnescape(lumora::fieldValue(request.fields, "args")).value_or("{}"), nullptr, false));
        return found;
    }
    // Counts the requests the service answers from now on (on its own thread), of `path` only
    // when one is given.
    std::shared_ptr<std::atomic<int>> countAnswered(const std::string& path = {})
    {
        auto answered = std::make_shared<std::atomic<int>>(0);
        service.setRequestObserver([answered, path](const lumora::ReceivedRequest& request, int) {
            if (path.empty() || request.path == path)
                ++*answered;
        });
        return answered;
    }
    // The song searches received so far.
    std::vector<lumora::ReceivedRequest> searches() const
    {
        std::vector<lumora::ReceivedRequest> found;
        for (const auto& request : service.requests())
            if (request.path == "/new/app/i/search.php")
                found.push_back(request);
        return found;
    }
    // The text of the newest toast over the view, or "".
    static std::string toast(lumora::UIView& view)
    {
        auto huds = lumora::uitest::findAllOfClass<lumora::ProgressHUD>(view);
        return huds.empty() ? "" : huds.back()->detailsLabelText();
    }
    static std::shared_ptr<lumora::UIAlertView> alert()
    {
        auto alerts = lumora::UIAlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    static std::shared_ptr<VodWishView> wishOver(lumora::UIView& view)
    {
        return lumora::uitest::findOfClass<VodWishView>(view);
    }

    std::shared_ptr<lumora::UIWindow> window;
    std::shared_ptr<lumora::UIView> room;
};
