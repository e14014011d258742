// The balance as a user reads it on the screens after spending.
#include "tests/journeys/Journey.h"

namespace lumora {

using BalanceJourney = Journey;

TEST_F(BalanceJourney, ABroadcastsPriceLeavesTheBalanceTheScreensShow)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    play("broadcast-balance.steps", {"--remember-login", "lumora_demo:demo1234"});

    EXPECT_EQ(calls("MobileService.RoomService.addRoomBroadcast").size(), 1u);
    EXPECT_EQ(service.wallets().balance("10001"), 780) << "the steps waited for 780.00 on the screen";
}

} // namespace lumora
