#pragma once
#include <optional>
#include <string>

// The server session that every request envelope carries and every successful reply renews.
// Read and written on the main thread only.
class ServerInfo {
public:
    static ServerInfo& sharedInstance();

    std::optional<std::string> sessionid;       // sent as `sid`
    std::optional<std::string> servertime;      // decimal text; sent as `st`
    std::optional<std::string> connectedUserId; // sent as `uid`

    // Forgets the session, before a login, a registration or a visitor identity is requested.
    void clear();
};
