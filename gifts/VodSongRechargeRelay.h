#pragma once
#include "gifts/GiftRechargeDelegate.h"
#include "gifts/VodWishRechargeDelegate.h"

#include <memory>

// A song host's answer to its wish dialog's call for the recharge hub: it asks its own recharge
// delegate (not retained), when one is set, with no status-bar flag.
class VodSongRechargeRelay : public VodWishRechargeDelegate {
public:
    void setM_recharge_delegate(std::weak_ptr<GiftRechargeDelegate> delegate) { m_recharge_delegate = std::move(delegate); }
    void vodWishViewRecharge() override
    {
        if (auto delegate = m_recharge_delegate.lock())
            delegate->giftViewRecharge(false);
    }

private:
    std::weak_ptr<GiftRechargeDelegate> m_recharge_delegate;
};
