#pragma once
#include "stats/StatsRecords.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

// The queues of records that were not sent, kept in the user defaults, one key per kind. Each
// keeps the newest kMostRecords of its records.
class InfoCacheHelper {
public:
    static constexpr size_t kMostRecords = 100;
    static constexpr const char* kAppLauchInfo = "appLauchInfo";
    static constexpr const char* kUserEventInfo = "userEventInfo";
    static constexpr const char* kUserBrowserHistroyInfo = "userBrowserHistroyInfo";
    static constexpr const char* kAppExpectionErrorInfo = "appExpectionErrorInfo";

    // Appends the record to the queue under `key` (oldest first), dropping the oldest beyond
    // kMostRecords. One lock orders every append, so appends from several threads never lose one
    // another. Not synchronised here.
    static void saveDataIntoUserdeflaut(const ClientData& record, const std::string& key);
    static void saveDataIntoUserdeflaut(const Event& record, const std::string& key);
    static void saveDataIntoUserdeflaut(const ActivityLog& record, const std::string& key);
    static void saveDataIntoUserdeflaut(const ErrorLog& record, const std::string& key);

    // Sends every queue, taking each off the defaults first; a record whose post fails is
    // dropped. Nothing in the client calls it: the queues are kept, never sent.
    static void postInfoDataInCache();
    static void postAppLauchInfo();
    static void postUserEventInfo();
    static void postUserBrowseHistroyInfo();
    static void postAppExpectionErrorInfo();

private:
    static void append(const nlohmann::json& archived, const std::string& key);
};
