#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <string>

namespace lumora {

// The entry of `giftId` in the gift catalogue of the room (the catalogue method's reply for
// its `roomId`), or an empty object when it is not there.
nlohmann::json catalogueGift(const ServiceMethods& methods, const std::string& roomId, long long giftId);

} // namespace lumora
