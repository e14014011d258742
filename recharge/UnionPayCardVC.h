#pragma once
#include "platform/sdk/UnionPayPlugin.h"
#include "recharge/PayByThirdBaseVC.h"
#include "service/HttpResponseParseResultDelegate.h"

#include <string>

// The bank-card recharge through the UnionPay plug-in: the service gives a transaction number
// for the amount and the card type, the plug-in takes the payment over the page, and its
// result is told as a claim (outside_payment_credit); after one that says paid the balance is
// read again.
class UnionPayCardVC : public PayByThirdBaseVC, public lumora::UnionPayPluginDelegate, public HttpResponseParseResultDelegate {
public:
    // The plug-in's mode for the live payment network, whatever the card.
    static constexpr const char* kPluginMode = "00";

    UnionPayCardVC(std::string title, std::string cardType);

    void viewDidLoad() override;
    void actionSubmit(lumora::UIButton* sender) override;
    void unionPayPluginResult(const std::string& result) override;
    void GetUserInfoFinish(int32_t status, const std::string& desc) override;

    const std::string& cardType() const { return m_cardType; }

private:
    std::string m_title;
    std::string m_cardType;
};

// Credit cards: card type "00".
class PayByCreditVC : public UnionPayCardVC {
public:
    PayByCreditVC() : UnionPayCardVC("信用卡充值", "00") {}
};

// Deposit (debit) cards: card type "01".
class PayByDepositVC : public UnionPayCardVC {
public:
    PayByDepositVC() : UnionPayCardVC("储蓄卡充值", "01") {}
};
