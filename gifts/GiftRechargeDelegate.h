#pragma once

// The host of a gift or song view, asked for the recharge hub. Optional: the default does nothing.
class GiftRechargeDelegate {
public:
    virtual ~GiftRechargeDelegate() = default;
    // `hideStatusBar` is YES from the gift panel, NO from the song screens.
    virtual void giftViewRecharge(bool hideStatusBar) {}
};
