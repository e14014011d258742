#pragma once

class QivGiftView;

// Who hosts the show room's gift panel: the panel asks it to recharge, to send (after its own
// login check) and tells it when it has closed and left the screen.
class QivGiftViewDelegate {
public:
    virtual ~QivGiftViewDelegate() = default;
    virtual void QivGiftViewActionCharge(QivGiftView* giftView) = 0;
    virtual void QivGiftViewActionSend(QivGiftView* giftView) = 0;
    virtual void QivGiftViewDidRemoveFromSuperView() = 0;
};
