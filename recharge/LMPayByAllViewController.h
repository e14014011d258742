#pragma once
#include "recharge/PayByAppStore.h"
#include "shell/ui/DrawerCenterViewController.h"
#include "shell/ui/LoginRefresh.h"

#include <functional>
#include <memory>

// The recharge hub "充值" from which every recharge starts: a button per payment method, each
// opening its page once a user is logged in, and in the App Store channel the App Store panel
// laid over the methods. Shown as the drawer's centre, presented by another screen with isBack
// set, or laid into a song screen's view.
class LMPayByAllViewController : public DrawerCenterViewController, public LoginRefresh {
public:
    static constexpr double kDismissSeconds = 0.3;
    static constexpr double kLoginDelaySeconds = 1.0;
    static constexpr const char* kAppStoreChannel = "1009";

    // The payment methods, as remembered while a login is asked for.
    enum PayType { PayTypeNone = 0, PayTypeAlipay = 1, PayTypeMobileCard = 2, PayTypeDeposit = 3,
                   PayTypeCredit = 4, PayTypeAppStore = 5 };
    using PageMaker = std::function<std::shared_ptr<lumora::UIViewController>()>;
    // Where the page of a method comes from (a test may put another in its place).
    static PageMaker& paymentPage(PayType type);

    // Shows the status bar.
    LMPayByAllViewController();

    void setIsBack(bool isBack) { m_isBack = isBack; }
    bool isBack() const { return m_isBack; }
    void setIsNeedStatusBarHidden(bool hidden) { m_isNeedStatusBarHidden = hidden; }
    bool isNeedStatusBarHidden() const { return m_isNeedStatusBarHidden; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void actionAlipay(lumora::UIButton* sender);
    void actionMoblePay(lumora::UIButton* sender);
    void actionDepositPay(lumora::UIButton* sender);
    void actionCreditPay(lumora::UIButton* sender);
    void actionAppStorePay(lumora::UIButton* sender);
    // After a login asked for by the hub: opens the method asked for then.
    void loginReloadData() override;

    // Presented: dismisses the hub; as the drawer's centre: opens or closes the menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    // Laid over another screen's view: slides the hub's view out to the right, then takes it out.
    void dismissTopUpView();

    PayType paytype() const { return m_paytype; }
    const std::shared_ptr<PayByAppStore>& paybyappstore() const { return m_paybyappstore; }
    std::shared_ptr<lumora::UIButton> alipayByn, mobleBtn, depositBtn, creditBtn;
    // Receives the four method buttons' actions, not kept; the hub itself unless set before the
    // view loads.
    std::weak_ptr<LMPayByAllViewController> target;

protected:
    virtual bool isAppStoreChannel() const;

private:
    void openPaymentPage(PayType type);
    // Whether the App Store panel and the four method buttons react to touches.
    void setOfferTakesTouches(bool takes);
    std::shared_ptr<lumora::UIButton> methodButton(const lumora::CGRect& frame, const char* image,
                                                   void (LMPayByAllViewController::*action)(lumora::UIButton*));

    bool m_isBack = false;
    bool m_isNeedStatusBarHidden = false;
    bool m_clickback = false;
    PayType m_paytype = PayTypeNone;
    std::shared_ptr<PayByAppStore> m_paybyappstore;
};
