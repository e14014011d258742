#pragma once
#include "platform/net/HttpClient.h"

#include <optional>
#include <string>

// The service call that asks for one page of a home list type ("lumorabanner", "follow",
// "manager", "history", "nova", "famous", "giant", "super", "artist"); nothing for other types.
std::optional<lumora::Parameters> starListRequest(const std::string& type, int page, int pageSize);

// Whether a list type shows only the stars of a logged-in user.
bool starListNeedsLogin(const std::string& type);
