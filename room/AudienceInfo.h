#pragma once
#include <cstdint>
#include <string>

// A member of a room's audience, or a chat target: user id "0" stands for everyone.
struct AudienceInfo {
    std::string userid;
    std::string nickname;
    int32_t richLevel = 0;
};
