#pragma once
// The recharge pages against the stand-in service on loopback, with user 10001 logged in
// holding 1000 coins, the Alipay client installed and the UnionPay plug-in idle.
#include "tests/recharge/RechargeScreen.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/sdk/AlipayApi.h"
#include "platform/sdk/UnionPayPlugin.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "recharge/OutsidePaymentCredit.h"
#include "service/UserInfo.h"
#include "tools/standin/PaymentDesk.h"

class RechargeLoopbackTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kUser = "10001";

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        UserInfo& user = UserInfo::sharedInstance();
        user.clear();
        user.isLogin = true;
        user.userId = kUser;
        user.halvaneId = "h20140001";
        user.userName = "晚风听歌";
        user.coin = 1000;
        service.wallets().set(kUser, 1000);
        lumora::AlipayApi::reset();
        lumora::AlipayApi::setInstalled(true);
        lumora::UnionPayPlugin::reset();
        outside_payment_credit::reset();
        lumora::UIApplication::sharedApplication().reset();
        screen = std::make_unique<RechargeScreen>();
    }
    void TearDown() override
    {
        screen.reset();
        lumora::UnionPayPlugin::reset();
        outside_payment_credit::reset();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // The payment scripts' requests received so far.
    std::vector<lumora::FormFields> payRequests(const std::string& action = "getMobilePayUrl") const
    {
        std::vector<lumora::FormFields> found;
        for (const auto& request : service.requests())
            if (request.path == "/index.php" && lumora::fieldValue(request.fields, "action") == action)
                found.push_back(request.fields);
        return found;
    }
    size_t userInfoCalls() const { return calls("MobileService.UserService.getUserInfo").size(); }

    // Waits until the page's request has been answered on the main loop.
    bool waitForPayRequests(size_t count, const std::string& action = "getMobilePayUrl")
    {
        return waitFor([&] { return payRequests(action).size() >= count; });
    }
    static std::shared_ptr<lumora::ProgressHUD> hudOf(lumora::UIView& view)
    {
        return lumora::uitest::findOfClass<lumora::ProgressHUD>(view);
    }
    // Taps the button of the top alert with that title.
    static void tapAlertButton(const std::string& title)
    {
        auto alert = RechargeScreen::alert();
        ASSERT_TRUE(alert);
        auto button = std::dynamic_pointer_cast<lumora::UIButton>(lumora::uitest::findByText(*alert, title));
        ASSERT_TRUE(button) << title;
        lumora::uitest::tap(*button);
    }

    std::unique_ptr<RechargeScreen> screen;
};
