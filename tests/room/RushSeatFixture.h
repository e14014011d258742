#pragma once
// The seat overlays over a room view in a window, against the stand-in service, with a viewer
// logged in as 10001 holding 1000 coins in the service's wallet.
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/LiveRushSeatView.h"
#include "service/ServerInfo.h"
#include "service/UserInfo.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

class RushSeatTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kViewer = "10001";
    static constexpr const char* kRoom = "60001";

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        RADOzozu::reset();
        logIn(kViewer);
        service.wallets().set(kViewer, 1000);
        // The first-opening hint is its own test's; elsewhere it would cover the seats.
        lumora::UserDefaults::standardUserDefaults().setBool(true, LiveRushSeatView::kHintShownKey);
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        room = std::make_shared<lumora::UIView>(window->bounds());
        room->setBackgroundColor(lumora::UIColor::blackColor()); // the video
        window->addSubview(room);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (const auto& alert : lumora::UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    static void logIn(const std::string& userId)
    {
        UserInfo& user = UserInfo::sharedInstance();
        user.clear();
        user.isLogin = true;
        user.userId = userId;
        ServerInfo::sharedInstance().connectedUserId = userId;
    }
    static StarInfo star()
    {
        StarInfo item;
        item.userId = "20001";
        item.roomId = kRoom;
        item.nickName = "小鹿唱歌";
        item.starLevel = "12";
        return item;
    }

    static std::shared_ptr<lumora::UIAlertView> alert()
    {
        auto alerts = lumora::UIAlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    static bool shows(lumora::UIView& view, const std::string& text) { return lumora::uitest::findByText(view, text) != nullptr; }

    // The text of the name under seat `slot`, or nothing while the seat is empty.
    static std::optional<std::string> holderName(RushSeatOverlay& overlay, int slot)
    {
        auto name = std::dynamic_pointer_cast<lumora::UILabel>(
            overlay.m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderNameTag + slot));
        if (!name)
            return std::nullopt;
        return name->text();
    }
    static bool seatEmpty(RushSeatOverlay& overlay, int slot)
    {
        return overlay.m_bottomBarView()->viewWithTag(RushSeatOverlay::kEmptySeatTag + slot) &&
               !overlay.m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderPhotoTag + slot);
    }
    // The ticket dialog's field; the dialog must be open.
    static lumora::UITextField& ticketField(RushSeatOverlay& overlay)
    {
        if (!overlay.m_containerView())
            throw std::logic_error("the ticket dialog is not open");
        return dynamic_cast<lumora::UITextField&>(*overlay.m_containerView()->viewWithTag(RushSeatOverlay::kTicketFieldTag));
    }
    // Taps the seat's button and, when the dialog opens, enters `tickets` and confirms.
    static void bid(RushSeatOverlay& overlay, int slot, const std::string& tickets)
    {
        lumora::uitest::tap(*overlay.m_bottomBarView()->viewWithTag(RushSeatOverlay::kSeatButtonTag + slot));
        if (!overlay.m_containerView())
            return;
        ticketField(overlay).setText(tickets);
        overlay.actionConfirmTickets(nullptr);
    }

    std::shared_ptr<lumora::UIWindow> window;
    std::shared_ptr<lumora::UIView> room;
};
