#pragma once
#include "stats/StatsRecords.h"

#include <string>

// The update-check service's question: is there a version newer than ours?
class CheckUpdateBao {
public:
    static constexpr const char* kPath = "baseinfo/versionUpdateCheck.do";

    // Posts the version, app key, edition and channel as "versionInfo" and blocks for the answer.
    // Without a response the status is -9 (-10 when the question cannot be written); an answer
    // that is not a JSON object gives status 0 and no version.
    static CheckUpdateReturn checkUpdate(const std::string& appKey, const std::string& version,
                                         const std::string& edition, const std::string& channel);
    // The result of an answer text.
    static CheckUpdateReturn checkUpdateReturnOf(const std::string& text);
    // The update-check host's root followed by the path.
    static std::string url();
};
