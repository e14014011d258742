/*
 * Sells two kinds of room message through one method, pay, which the registrations call with
 * different prices.
 */
#include "tools/standin/PaidMessageDesk.h"

#include "tools/standin/MethodArgs.h"
#include "tools/standin/Refusal.h"

namespace lumora {

PaidMessageDesk::PaidMessageDesk(ServiceMethods& methods, Wallets& wallets)
    : m_wallets(wallets)
{
    methods.handle("MobileService.RoomService.addRoomBroadcast",
                   [this](const MethodCall& call) { return pay(call, kBroadcastPrice); });
    methods.handle("MobileService.ChatService.flyScreen",
                   [this](const MethodCall& call) { return pay(call, kFlyScreenPrice); });
}

nlohmann::json PaidMessageDesk::pay(const MethodCall& call, long long price)
{
    if (call.uid.empty())
        return refused("请先登录");
    if (textArg(call.args, "content").empty())
        return refused("内容不能为空");
    // The debit comes after the other checks, so a call without a user or text costs nothing, and
    // success is reported only once the coins are taken.
    if (!m_wallets.debit(call.uid, price))
        return refused("你当前星币不足。");
    return success(true);
}

} // namespace lumora
