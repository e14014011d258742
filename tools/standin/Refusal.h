#pragma once
#include <nlohmann/json.hpp>

namespace lumora {

// A reply that turns a call down: its status (0 unless the call has a code of its own) and the
// reason as `errorcode`.
inline nlohmann::json refused(int status, const char* message)
{
    return {{"status", status}, {"errorcode", message}};
}

inline nlohmann::json refused(const char* message)
{
    return refused(0, message);
}

} // namespace lumora
