#include "service/FansTopInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

// Keys the element lacks (or that are not objects at all) read as nil and 0.
void FansTopInfo::setupWithJosnDictionary(const nlohmann::json& e)
{
    senderId = jsonText(e, "senderId");
    total = jsonInt(e, "total");
    nickName = jsonText(e, "nickName");
    richLevel = jsonInt(e, "richLevel");
    userLogo = jsonText(e, "userLogo");
    roomId = jsonInt(e, "roomId");
}
