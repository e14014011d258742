#include "tools/standin/GiftCatalogue.h"

#include "tools/standin/ChatLines.h"

namespace lumora {

nlohmann::json catalogueGift(const ServiceMethods& methods, const std::string& roomId, long long giftId)
{
    using nlohmann::json;
    auto fixture = methods.replyOf("MobileService.GiftService.getGiftList");
    auto reply = fixture ? replyForArgs(*fixture, {{"roomId", roomId}}) : std::nullopt;
    const json* data = reply && reply->is_object() && reply->contains("data") ? &(*reply)["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("list") || !(*data)["list"].is_array())
        return json::object();
    for (const auto& gift : (*data)["list"])
        if (gift.is_object() && chatlines::integerOf(gift.value("id", json())) == giftId)
            return gift;
    return json::object();
}

} // namespace lumora
