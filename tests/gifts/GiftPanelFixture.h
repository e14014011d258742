#pragma once
// The room's gift panel over a small host of the room's shape, against the stand-in service,
// with a viewer logged in as 10001.
#include "tests/gifts/GiftCacheFolder.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/RequestsStarted.h"

#include "gifts/GiftMallInfo.h"
#include "gifts/GiftView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/ServerInfo.h"
#include "service/UserInfo.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

// What the room hears from its panel.
struct RoomHost : GiftViewDelegate, GiftRechargeDelegate {
    int resets = 0, loginsClosed = 0, recharges = 0;
    void resetLive() override { ++resets; }
    void loginBackAction() override { ++loginsClosed; }
    void giftViewRecharge(bool) override { ++recharges; }
};

class GiftPanelTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kViewer = "10001";
    static constexpr const char* kRoom = "60001";

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        GiftMallInfo::sharedInstance().removeAll();
        RADOzozu::reset();
        UserInfo& user = UserInfo::sharedInstance();
        user.clear();
        user.isLogin = true;
        user.userId = kViewer;
        recordCoins(1000);
        ServerInfo::sharedInstance().connectedUserId = kViewer;
        service.wallets().set(kViewer, 1000);
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        room = std::make_shared<lumora::UIView>(window->bounds());
        window->addSubview(room);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (const auto& alert : lumora::UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
        GiftMallInfo::sharedInstance().removeAll();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // The coins the client's record of the user holds, also after the panel refreshes it.
    void recordCoins(double coins)
    {
        UserInfo::sharedInstance().coin = coins;
        service.setReply("MobileService.UserService.getUserInfo",
                         {{"status", 1}, {"data", {{"userId", kViewer}, {"nickName", "晚风听歌"}, {"coin", coins}}}});
    }

    // Opens a panel for the room's star, as the room does, and waits for the catalogue and for
    // every request the opening made to be handled (the balance read among them: a send's own
    // read that such reads keep crossing fails).
    std::shared_ptr<GiftView> openPanel(const std::string& roomId = kRoom)
    {
        RequestsStarted opening;
        auto panel = GiftView::initWithFrame(room->bounds());
        panel->setM_delegate(host);
        panel->setM_recharge_delegate(host);
        StarInfo star;
        star.userId = "20001";
        star.nickName = "小鹿唱歌";
        panel->updateData(GiftReceiver::of(star), roomId);
        room->addSubview(panel);
        EXPECT_TRUE(waitFor([] { return !GiftMallInfo::sharedInstance().arrGift.empty(); }));
        EXPECT_TRUE(opening.waitUntilHandled());
        return panel;
    }
    // Picks the catalogue gift of that id; its index.
    static int pick(GiftView& panel, int giftId)
    {
        const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
        for (size_t i = 0; i < gifts.size(); ++i)
            if (gifts[i]->giftId == giftId) {
                panel.giftScrollView().selectGiftByIndex(int(i));
                return int(i);
            }
        ADD_FAILURE() << "no gift " << giftId;
        return -1;
    }
    static bool sendEnabled(GiftView& panel) { return panel.sendGiftBtn().isEnabled(); }
    static std::shared_ptr<lumora::UIAlertView> alert()
    {
        auto alerts = lumora::UIAlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    GiftCacheFolder cache;
    std::shared_ptr<RoomHost> host = std::make_shared<RoomHost>();
    std::shared_ptr<lumora::UIWindow> window;
    std::shared_ptr<lumora::UIView> room;
};
