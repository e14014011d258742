#pragma once

class QivGiftView;

// The host of the show room's gift panel: login and the recharge hub are the host's.
class QivGiftViewDelegate {
public:
    virtual ~QivGiftViewDelegate() = default;
    // The user asked to recharge (the recharge button, or the low-balance alert).
    virtual void QivGiftViewActionCharge(QivGiftView* view) = 0;
    // The user tapped send; the host checks the login and calls sendGift.
    virtual void QivGiftViewActionSend(QivGiftView* view) = 0;
    // The panel has closed and left the screen.
    virtual void QivGiftViewDidRemoveFromSuperView() = 0;
};
