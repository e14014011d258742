// Money as a user spends it.
#include "tests/journeys/Journey.h"

#include <algorithm>

namespace lumora {

using MoneyJourney = Journey;

TEST_F(MoneyJourney, AStorePurchaseIsCreditedOnceToThePayer)
{
    const long long before = service.wallets().balance("10001");
    play("store-purchase.steps", {"--remember-login", "lumora_demo:demo1234"});

    const auto requests = service.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const ReceivedRequest& r) { return r.path == "/pay/confirm.php"; }),
              1)
        << "the purchase was confirmed once";
    EXPECT_EQ(service.wallets().balance("10001"), before + 2000) << "￥30.00 buys 2000 coins, credited once";
}

} // namespace lumora
