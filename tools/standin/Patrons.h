#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace lumora {

// The viewers who spend in the rooms but hold no room of their own: the rankings' rich users,
// the stars' fans and part of each room's audience. A patron has one id, one name, one photo
// and one rich level wherever he is listed, and no name of his is any star's.
namespace patrons {

constexpr int kCount = 48;
constexpr int kFirstUserId = 40001;

struct Patron {
    std::string userId, nickName, userLogo;
    int richLevel = 0;
};

// The patron at this place of the roll (any number: it goes round).
Patron at(int index);
// A patron as a user record (no room, levels, counts 0); nothing for an id that is no patron's.
std::optional<nlohmann::json> userRecord(const std::string& userId);

} // namespace patrons
} // namespace lumora
