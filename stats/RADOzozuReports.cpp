#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "stats/BackgroundThreads.h"
#include "stats/InfoCacheHelper.h"
#include "stats/RADOzozu.h"
#include "stats/RecordPosts.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace radozozureports {

// Page start dates are kept as seconds since 1970.
std::optional<double> pageStart(const std::string& pageName)
{
    auto kept = UserDefaults::standardUserDefaults().objectForKey(pageName);
    if (!kept || !kept->is_number())
        return std::nullopt;
    return kept->get<double>();
}

void forgetPageStart(const std::string& pageName)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(pageName);
    defaults.synchronize();
}

std::string millisecondsSince(double start)
{
    return stringWithFormat("%f", (Clock::timeIntervalSince1970() - start) * 1000.0);
}

} // namespace radozozureports

using namespace radozozureports;

void RADOzozu::postEvent(const std::string& eventId, float value) { postEvent(eventId, value, 1); }

void RADOzozu::postEvent(const std::string& eventId, float value, uint32_t acc)
{
    auto& settings = askedSettings();
    ++settings.events;
    settings.lastEventName = eventId;
    settings.lastEventValue = value;

    auto agent = getInstance();
    Event record;
    agent->configureCommonData(record);
    record.acc = acc;
    record.eventname = Bundle::bundleIdentifier();
    record.eventidentifier = eventId;
    record.statistics = value;
    const uint64_t turn = InfoCacheHelper::takeTurn(InfoCacheHelper::kUserEventInfo);
    BackgroundThreads::start([record = std::move(record), queueOnly = agent->policy == 1, turn] {
        if (queueOnly || UserEventInfoCollection::postEvent(record).status != 0)
            InfoCacheHelper::saveInTurn(record, InfoCacheHelper::kUserEventInfo, turn);
        else
            InfoCacheHelper::skipTurn(InfoCacheHelper::kUserEventInfo, turn);
    });
}

void RADOzozu::startTracPage(const std::string& pageName)
{
    getInstance()->pageName = pageName;
    BackgroundThreads::start([pageName] {
        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.setDouble(Clock::timeIntervalSince1970(), pageName);
        defaults.synchronize();
    });
}

void RADOzozu::endTracPage(const std::string& pageName)
{
    auto agent = getInstance();
    const bool logging = agent->isLogEnabled;
    const Identity identity = agent->identity();
    if (agent->policy == 0) {
        agent->log("Commit using Time of page " + pageName);
        BackgroundThreads::start([pageName, identity, logging] {
            auto start = pageStart(pageName);
            if (!start) {
                if (logging)
                    Log::write("Page Start time not found. in commitUsingTime pagename = " + pageName);
                return;
            }
            ActivityLog record;
            configureCommonData(record, identity);
            record.duration = millisecondsSince(*start);
            record.path = pageName;
            record.jump = "1";
            // A page visit sent at once is not kept when its post fails.
            UserBrowseHistroyInfoCollection::postActivityUsingTimeLog(record);
            forgetPageStart(pageName);
        });
        return;
    }
    agent->log("Save Activity using time to cache of " + pageName);
    BackgroundThreads::start([pageName, logging, sessionId = agent->sessionId] {
        auto start = pageStart(pageName);
        if (!start) {
            if (logging)
                Log::write("Page Start time not found. in saveActivityUsingTime pagename = " + pageName);
            return;
        }
        forgetPageStart(pageName);
        ActivityLog record;
        record.duration = millisecondsSince(*start);
        record.path = pageName;
        record.version = getVersion();
        Log::write("acLog sessionMils = " + sessionId);
        InfoCacheHelper::saveDataIntoUserdeflaut(record, InfoCacheHelper::kUserBrowserHistroyInfo);
    });
}

void RADOzozu::postErrorLog(const std::string& error, const std::string& pageName)
{
    auto agent = getInstance();
    ErrorLog record;
    agent->configureCommonData(record);
    record.activity = pageName;
    record.stacktrace = error;
    const uint64_t turn = InfoCacheHelper::takeTurn(InfoCacheHelper::kAppExpectionErrorInfo);
    BackgroundThreads::start([record = std::move(record), queueOnly = agent->policy == 1,
                              logging = agent->isLogEnabled.load(), turn] {
        if (!queueOnly) {
            if (logging)
                Log::write("Post error log realtime");
            if (AppExpectionErrorInfoCollection::postErrorLog(record).status == 0) {
                InfoCacheHelper::skipTurn(InfoCacheHelper::kAppExpectionErrorInfo, turn);
                return;
            }
        }
        InfoCacheHelper::saveInTurn(record, InfoCacheHelper::kAppExpectionErrorInfo, turn);
    });
}

void RADOzozu::bindUserIdentifier(const std::string& userId)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(userId, kUseridKey);
    defaults.synchronize();
}
