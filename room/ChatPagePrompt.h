#pragma once
#include "room/AudienceInfo.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// A chat page's request to the room, raised as a prompt: a percent-encoded text whose method
// stands between its first and last single quote and whose arguments (a JSON object) follow
// "args=".
struct ChatPagePrompt {
    std::string method;
    nlohmann::json args = nlohmann::json::object(); // anything but an object counts as none

    // Nothing for a text that does not decode, lacks "args=" or has no quoted method.
    static std::optional<ChatPagePrompt> parse(std::string_view promptText);

    // The user the request is about (`parseInfoFromDic:`); nothing when it names no user or
    // the viewer himself (`viewerUserId`), who cannot act on himself.
    std::optional<AudienceInfo> user(const std::string& viewerUserId) const;
};
