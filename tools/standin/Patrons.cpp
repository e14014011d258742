#include "tools/standin/Patrons.h"

#include <array>
#include <cstdlib>

namespace lumora::patrons {
namespace {

// None of these begins like a star's name, so a patron never shares one with a star; the long
// one tries the rows' room for a name.
const std::array<const char*, 12> kNames = {"Lily", "大鱼海棠", "夜空中最亮的星星永远照亮回家的路", "北方的狼",
                                            "米粒儿", "清风", "小太阳", "橙子", "木木", "糖糖", "云朵", "老陈"};

} // namespace

Patron at(int index)
{
    const int place = ((index % kCount) + kCount) % kCount;
    const int names = static_cast<int>(kNames.size());
    const std::string id = std::to_string(kFirstUserId + place);
    std::string name = kNames[place % names];
    if (place >= names) // the roll goes round the names again with a number
        name += std::to_string(place / names + 1);
    // Every seventh photo is missing on the service; the levels run over 0 to 40.
    const std::string logo = place % 7 == 6 ? "${WEB_ROOT}missing/" + id + ".png" : "${WEB_ROOT}img/rich/" + id + ".png";
    return {id, name, logo, (place * 7 + 3) % 41};
}

std::optional<nlohmann::json> userRecord(const std::string& userId)
{
    const int place = std::atoi(userId.c_str()) - kFirstUserId;
    if (place < 0 || place >= kCount || std::to_string(kFirstUserId + place) != userId)
        return std::nullopt;
    const Patron patron = at(place);
    return nlohmann::json{{"userId", patron.userId}, {"nickName", patron.nickName}, {"userLogo", patron.userLogo},
                          {"starLevel", 0},          {"richLevel", patron.richLevel},  {"roomId", "0"},
                          {"fansCount", 0},          {"followCount", 0},               {"messageCount", 0}};
}

} // namespace lumora::patrons
