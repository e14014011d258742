#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace lumora {

// The text argument `name` of a call (a number is taken as its decimal text), or "" when it is
// missing or neither.
std::string textArg(const nlohmann::json& args, const char* name);
// A number argument sent as a decimal text (or a number); `fallback` when missing or unreadable.
int intArg(const nlohmann::json& args, const char* name, int fallback);
// A successful reply envelope holding `data`.
nlohmann::json success(nlohmann::json data);
// A refused reply envelope (status 0) with the text the client shows.
nlohmann::json refusal(const std::string& text);
// A refused reply envelope with its own status.
nlohmann::json refusal(int status, const std::string& text);

} // namespace lumora
