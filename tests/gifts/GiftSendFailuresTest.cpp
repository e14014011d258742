// A gift send whose answer the network loses or spoils: the panel tells what went wrong in the
// client's language, stays open, and shows the balance read again from the service, which may
// have taken the coins.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/testkit/PaidSendFaults.h"

#include "platform/foundation/RunLoop.h"

namespace {

using namespace lumora;

TEST_F(GiftPanelTest, AFailedSendIsToldInChineseAndTheBalanceIsReadAgain)
{
    for (const PaidSendFault& f : paidSendFaults()) {
        SCOPED_TRACE(f.name);
        service.clearRequests();
        service.wallets().set(kViewer, 1000);
        FaultyNetwork network(service, "GiftService.sendGift", f);
        UserInfo::sharedInstance().coin = 0;
        auto panel = openPanel();
        ASSERT_TRUE(waitFor([&] { return panel->starNumLabel().text() == "1000.00"; })) << "the panel's own refresh";
        pick(*panel, 101); // 1 coin, which the service takes before the answer is lost
        panel->numberLabel().setText("1");
        recordCoins(999);
        UserInfo::sharedInstance().coin = 1000;
        panel->actionSend(&panel->sendGiftBtn());

        EXPECT_TRUE(waitFor([&] { return uitest::findByText(*room, f.description) != nullptr; }));
        EXPECT_TRUE(waitFor([&] { return panel->starNumLabel().text() == "999.00"; }))
            << "shows " << panel->starNumLabel().text();
        EXPECT_EQ(panel->superview(), room.get()) << "the panel stays open";
        EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u);
        EXPECT_EQ(service.wallets().balance(kViewer), 999);
        panel->removeFromSuperview();
        RunLoop::main().advance(seconds(3));
        recordCoins(1000);
    }
}

} // namespace
