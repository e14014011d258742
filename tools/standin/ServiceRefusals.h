#pragma once
#include <nlohmann/json.hpp>

namespace lumora::refusals {

// A service reply that refuses the call: the status and the text the client shows.
inline nlohmann::json refused(int status, const char* message) { return {{"status", status}, {"errorcode", message}}; }
inline nlohmann::json refused(const char* message) { return refused(0, message); }

} // namespace lumora::refusals
