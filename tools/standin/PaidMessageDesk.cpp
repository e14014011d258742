#include "tools/standin/PaidMessageDesk.h"

#include "tools/standin/MethodArgs.h"

namespace lumora {
namespace {


} // namespace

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
        return refusal("请先登录");
    if (textArg(call.args, "content").empty())
        return refusal("内容不能为空");
    if (!m_wallets.debit(call.uid, price))
        return refusal("你当前星币不足。");
    return success(true);
}

} // namespace lumora
