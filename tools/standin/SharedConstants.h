#pragma once
#include <filesystem>
#include <string>

namespace lumora {

// The constants the service and the payment host share with the client, read from the client's
// configuration file ("key = value" lines, "#" starts a comment).
struct SharedConstants {
    std::string platformLoginConstant; // signs the platform login's `Sign`
    std::string orderConstant;         // signs the App Store order queries
    double orderTimeFactor = 0;        // scales `ts` into the time bucket of `auth`
    std::string statisticsAppKey;      // the statistics agent's app key
    std::string statisticsSignConstant; // ends the statistics records' signature

    // Absent or unreadable values stay empty, so that every signature over them fails.
    static SharedConstants load(const std::filesystem::path& configFile);
};

} // namespace lumora
