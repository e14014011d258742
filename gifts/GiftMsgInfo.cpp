/*
 * Copies the JSON fields of a gift announcement into a GiftMsgInfo; the factory leaves the work to
 * updateWithJsonDictionary once it has seen an object.
 */
#include "gifts/GiftMsgInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<GiftMsgInfo> GiftMsgInfo::giftMsgInfoWithJsonDictionary(const nlohmann::json& content)
{
    if (!content.is_object())
        return nullptr;
    auto message = std::make_shared<GiftMsgInfo>();
    message->updateWithJsonDictionary(content);
    return message;
}

void GiftMsgInfo::updateWithJsonDictionary(const nlohmann::json& content)
{
    // Each field is assigned anew, so a reused record keeps nothing of its earlier content.
    giftID = jsonInt(content, "giftid");
    giftCount = jsonInt(content, "num");
    giftName = jsonTextOr(content, "giftname");
    giftType = jsonInt(content, "specialType");
    sendName = jsonTextOr(content, "sendername");
    receiverName = jsonTextOr(content, "receivername");
}
