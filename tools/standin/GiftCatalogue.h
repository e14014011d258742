#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lumora {

// The entry of `giftId` in the gift catalogue of the room (the catalogue method's reply for
// its `roomId`), or an empty object when it is not there.
nlohmann::json catalogueGift(const ServiceMethods& methods, const std::string& roomId, long long giftId);
// Every gift object of the room's catalogue, in its order; none when it has no readable list.
std::vector<nlohmann::json> catalogueGifts(const ServiceMethods& methods, const std::string& roomId);

} // namespace lumora
