#pragma once
#include <cstdint>
#include <string>

// One viewer of a room, as the audience list, the chat targets and the chat pages name him.
struct AudienceInfo {
    std::string userid; // compared with other ids by its integer value
    std::string nickname;
    int32_t richlevel = 0;
};
