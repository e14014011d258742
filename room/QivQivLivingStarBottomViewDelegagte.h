#pragma once
#include <string>

class QivGiftView;
class QivLivingStarBottomView;

// What the show room's bottom bar hands to its screen: the text to send, and the gift panel's
// send and recharge requests; the seat bar asks the same recharge, without a panel. Every
// method is optional.
class QivQivLivingStarBottomViewDelegagte {
public:
    virtual ~QivQivLivingStarBottomViewDelegagte() = default;
    virtual void QivLivingStarBottomViewTextViewDidSendText(QivLivingStarBottomView* bar, const std::string& text) {}
    virtual void QivGiftViewActionCharge(QivGiftView* giftView) {}
    virtual void QivGiftViewActionSend(QivGiftView* giftView) {}
};
