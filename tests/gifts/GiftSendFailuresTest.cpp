// A gift send whose answer the network loses or spoils after the service took the gift: the
// panel reads the balance again, which tells that the gift went, says so in the client's
// language and closes as after any send, so the user is not led to pay twice.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/testkit/PaidSendFaults.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"

namespace {

using namespace lumora;

TEST_F(GiftPanelTest, AGiftTakenThoughItsAnswerFailedIsToldAsSent)
{
    service.clearOverrides(); // the user's record tells what the wallet holds
    for (const PaidSendFault& f : paidSendFaults()) {
        SCOPED_TRACE(f.name);
        service.clearRequests();
        service.wallets().set(kViewer, 1000);
        UserInfo::sharedInstance().coin = 1000;
        FaultyNetwork network(service, "GiftService.sendGift", f);
        auto panel = openPanel();
        ASSERT_TRUE(waitFor([&] { return panel->starNumLabel().text() == "1000.00"; })) << "the panel's own refresh";
        pick(*panel, 101); // 1 coin, which the service takes before the answer is lost
        panel->numberLabel().setText("1");
        network.send([&] { panel->actionSend(&panel->sendGiftBtn()); });

        const std::string told = "玫瑰×1（1星币）：" + failureWithoutAdvice(f.description) + "，但已发送成功";
        EXPECT_TRUE(waitFor([&] { return uitest::findByText(*window, told) != nullptr; }));
        EXPECT_EQ(panel->starNumLabel().text(), "999.00");
        EXPECT_FALSE(sendEnabled(*panel));
        RunLoop::main().advance(seconds(1));
        EXPECT_FALSE(panel->superview()) << "the panel closes as after any send";
        EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u);
        EXPECT_EQ(service.wallets().balance(kViewer), 999);
        RunLoop::main().advance(seconds(3));
    }
}

} // namespace
