#pragma once
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "recharge/PayByThirdBaseVC.h"
#include "shell/ui/OtherApplicationLink.h"

#include <memory>
#include <string>
#include <vector>

// The recharge paid through Alipay: the service's order for the amount goes to the Alipay SDK,
// which hands the payment to the Alipay client. The result comes back as a URL that opens the
// application (PayByAlipayView), and the balance shown follows the user's record.
class PayByAlipayVC : public PayByThirdBaseVC, public lumora::UIAlertViewDelegate {
public:
    static constexpr int kNotInstalledAlertTag = 123;
    // The application's URL scheme, through which the Alipay client returns.
    static constexpr const char* kAppScheme = "lumora";
    // Where the Alipay client is offered in the application store.
    static constexpr const char* kAlipayStorePage = OtherApplicationLink::kAlipayStorePage;

    ~PayByAlipayVC() override;

    void viewDidLoad() override;
    void actionSubmit(lumora::UIButton* sender) override;
    void userInfoChange();
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

    // A new alert titled "提示", not yet shown, with one button per title in the order given.
    static std::shared_ptr<lumora::UIAlertView> alertViewWithMessage(const std::string& message,
                                                                     std::weak_ptr<lumora::UIAlertViewDelegate> delegate,
                                                                     const std::vector<std::string>& buttons);

private:
    // Hands the service's order, for `coins`, to the Alipay client.
    void payOrder(const std::string& order, double coins);
};
