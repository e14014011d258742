#pragma once
// A host of the show room's shape for its gift panel: the root view of the room's screen, which
// opens the panel as the room's bottom bar does (the screen's bounds, top at the screen's
// bottom, then slid up over 0.5 s), sends only for a logged-in user and forgets the panel once
// it has closed, so that each opening makes a new one.
#include "gifts/QivGiftView.h"
#include "platform/ui/UIView.h"
#include "service/UserInfo.h"

#include <memory>

struct ShowRoomHost : QivGiftViewDelegate, std::enable_shared_from_this<ShowRoomHost> {
    explicit ShowRoomHost(std::shared_ptr<lumora::UIView> screen) : room(std::move(screen)) {}

    std::shared_ptr<lumora::UIView> room;
    std::shared_ptr<QivGiftView> m_giftView;
    int recharges = 0, loginsAsked = 0, panelsClosed = 0;

    std::shared_ptr<QivGiftView> showGiftView()
    {
        if (!m_giftView) {
            const lumora::CGRect b = room->bounds();
            m_giftView = QivGiftView::initWithFrame(b);
            m_giftView->setFrame(b.offsetBy(0, b.size.height));
            m_giftView->setDelegate(weak_from_this());
            room->addSubview(m_giftView);
            m_giftView->updateData();
        }
        lumora::UIView::animateWithDuration(0.5, [panel = m_giftView, b = room->bounds()] { panel->setFrame(b); });
        return m_giftView;
    }

    void QivGiftViewActionCharge(QivGiftView*) override { ++recharges; }
    void QivGiftViewActionSend(QivGiftView* view) override
    {
        if (UserInfo::sharedInstance().isLogin)
            view->sendGift();
        else
            ++loginsAsked;
    }
    void QivGiftViewDidRemoveFromSuperView() override
    {
        ++panelsClosed;
        m_giftView.reset();
    }
};
