#pragma once
#include "stats/StatsRecords.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

// The queues of records that were not sent, kept in the user defaults, one key per kind.
class InfoCacheHelper {
public:
    static constexpr const char* kAppLauchInfo = "appLauchInfo";
    static constexpr const char* kUserEventInfo = "userEventInfo";
    static constexpr const char* kUserBrowserHistroyInfo = "userBrowserHistroyInfo";
    static constexpr const char* kAppExpectionErrorInfo = "appExpectionErrorInfo";

    // Appends the record to the queue under `key` (oldest first). One lock orders every append,
    // so appends from several threads never lose one another. Not synchronised here.
    static void saveDataIntoUserdeflaut(const ClientData& record, const std::string& key);
    static void saveDataIntoUserdeflaut(const Event& record, const std::string& key);
    static void saveDataIntoUserdeflaut(const ActivityLog& record, const std::string& key);
    static void saveDataIntoUserdeflaut(const ErrorLog& record, const std::string& key);

    // Records are posted on threads of their own, so a later one may fail first. To keep a
    // queue in the order its records were made, a turn is taken when a record is made, and its
    // append, or the news that it needs none, waits for the turns taken before it.
    static uint64_t takeTurn(const std::string& key);
    template <class Record>
    static void saveInTurn(const Record& record, const std::string& key, uint64_t turn);
    static void skipTurn(const std::string& key, uint64_t turn);

    // Sends every queue, taking each off the defaults first; a record whose post fails is
    // dropped. Nothing in the client calls it: the queues are kept, never sent.
    static void postInfoDataInCache();
    static void postAppLauchInfo();
    static void postUserEventInfo();
    static void postUserBrowseHistroyInfo();
    static void postAppExpectionErrorInfo();

private:
    static void append(const nlohmann::json& archived, const std::string& key);
    static void endTurn(const std::string& key, uint64_t turn, const nlohmann::json* archived);
};
