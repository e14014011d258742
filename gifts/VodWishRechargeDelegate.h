#pragma once

// The host a wish dialog may ask for the recharge hub.
class VodWishRechargeDelegate {
public:
    virtual ~VodWishRechargeDelegate() = default;
    virtual void vodWishViewRecharge() {}
};
