#pragma once
#include "stats/StatsRecords.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// The posts of the four record kinds to the statistics host, each blocking its (background)
// thread. `dictionaryOf` is the JSON object a post sends.

class AppLauchInfoCollection {
public:
    static CommonReturn postClientDeviceInfo(const ClientData& record);
    static nlohmann::json dictionaryOf(const ClientData& record);
};

class UserEventInfoCollection {
public:
    static CommonReturn postEvent(const Event& record);
    static nlohmann::json dictionaryOf(const Event& record);
};

class UserBrowseHistroyInfoCollection {
public:
    static CommonReturn postActivityUsingTimeLog(const ActivityLog& record);
    static nlohmann::json dictionaryOf(const ActivityLog& record);
};

class AppExpectionErrorInfoCollection {
public:
    static CommonReturn postErrorLog(const ErrorLog& record);
    static nlohmann::json dictionaryOf(const ErrorLog& record);
};

namespace RecordPosts {
// The result of a post's answer text: its `status` and `code` when it is a JSON object, else
// status 0 and no code.
CommonReturn commonReturnOf(const std::string& text);
// The statistics host's root followed by the path.
std::string urlFor(const char* path);
} // namespace RecordPosts
