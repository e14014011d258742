#pragma once
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/Wallets.h"

namespace lumora {

// The paid messages of a room: a broadcast takes kBroadcastPrice coins from the sender's
// wallet and a fly screen kFlyScreenPrice, refused with the service's "你当前星币不足。" when
// short. The room hears an accepted one through its chat (RoomEvents). Thread-safe.
class PaidMessageDesk {
public:
    static constexpr long long kBroadcastPrice = 500;
    static constexpr long long kFlyScreenPrice = 1000;

    PaidMessageDesk(ServiceMethods& methods, Wallets& wallets);

private:
    nlohmann::json pay(const MethodCall& call, long long price);

    Wallets& m_wallets;
};

} // namespace lumora
