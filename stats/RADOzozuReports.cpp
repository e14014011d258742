/*
 * Makes the event, page timing and error records and passes them to the background worker. Events
 * and errors are filled in on the caller's side, then posted or queued through a handover. A page
 * visit takes two jobs: the first keeps the start time in the user defaults under the page name,
 * the second reads it back, works out the duration and removes it. The policy picks between
 * posting and queueing, and is read when the job is made, not when it runs.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "stats/BackgroundWorker.h"
#include "stats/InfoCacheHelper.h"
#include "stats/RADOzozu.h"
#include "stats/RecordHandover.h"
#include "stats/RecordPosts.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace radozozureports {

// Page start dates are kept as seconds since 1970.
std::optional<double> pageStart(const std::string& pageName)
{
    // A page never started has no value here, and a value of another type under the same key is
    // not taken for a date; both count as no start.
    auto kept = UserDefaults::standardUserDefaults().objectForKey(pageName);
    if (!kept || !kept->is_number())
        return std::nullopt;
    return kept->get<double>();
}

void forgetPageStart(const std::string& pageName)
{
    // Removing the start makes a visit count once: a second end without a new start finds nothing
    // and reports nothing.
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(pageName);
    defaults.synchronize();
}

std::string millisecondsSince(double start)
{
    // A start at 100.0 read at 102.5 gives "2500.000000".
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
    // Filled before the job is queued, so the time and its signature are those of the event and
    // not of the post.
    agent->configureCommonData(record);
    record.acc = acc;
    record.eventname = Bundle::bundleIdentifier();
    record.eventidentifier = eventId;
    record.statistics = value;
    archiveEvent(record, agent->policy == 1);
}

// On the agent's worker: policy 1 keeps the event; any other posts it and keeps it when the
// post fails or the worker gives it up.
void RADOzozu::archiveEvent(const Event& record, bool queueOnly)
{
    // The handover gets the finished record at once, so giveUp needs no function to make it,
    // unlike the device record's.
    auto handover = std::make_shared<RecordHandover<Event>>(InfoCacheHelper::kUserEventInfo, record);
    BackgroundWorker::start(
        [record, queueOnly, handover] { handover->settle(queueOnly || processEvent(record).status != 0); },
        [handover] { handover->giveUp(); });
}

CommonReturn RADOzozu::processEvent(const Event& record) { return UserEventInfoCollection::postEvent(record); }

void RADOzozu::startTracPage(const std::string& pageName)
{
    // The name is set at once for resignActive, becomeActive and the crash recorder, while the
    // start time is read when the job runs.
    getInstance()->pageName = pageName;
    BackgroundWorker::start([pageName] { recordStartTime(pageName); });
}

void RADOzozu::recordStartTime(const std::string& pageName)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setDouble(Clock::timeIntervalSince1970(), pageName);
    defaults.synchronize();
}

void RADOzozu::endTracPage(const std::string& pageName)
{
    auto agent = getInstance();
    const bool logging = agent->isLogEnabled;
    // Only policy 0 posts page visits. This differs from events and errors, which only policy 1
    // holds back: under policy 2 an event is posted but a page visit is queued.
    if (agent->policy == 0) {
        agent->log("Commit using Time of page " + pageName);
        BackgroundWorker::start([pageName, identity = agent->identity(), logging] {
            commitUsingTime(pageName, identity, logging);
        });
        return;
    }
    agent->log("Save Activity using time to cache of " + pageName);
    BackgroundWorker::start([pageName, logging, sessionId = agent->sessionId] {
        saveActivityUsingTime(pageName, sessionId, logging);
    });
}

// Policy 0: the visit is posted at once; a failed post is not kept.
void RADOzozu::commitUsingTime(const std::string& pageName, const Identity& identity, bool logging)
{
    auto start = pageStart(pageName);
    if (!start) {
        if (logging)
            Log::write("Page Start time not found. in commitUsingTime pagename = " + pageName);
        return;
    }
    ActivityLog record;
    // Runs inside the job, so the record's time is taken close to the end of the visit as the
    // worker sees it.
    configureCommonData(record, identity);
    record.duration = millisecondsSince(*start);
    record.path = pageName;
    record.jump = "1";
    UserBrowseHistroyInfoCollection::postActivityUsingTimeLog(record);
    // Done whatever the post returned, so the same start cannot be reported again.
    forgetPageStart(pageName);
}

// Any other policy: the visit joins its queue with only its duration, page and version.
void RADOzozu::saveActivityUsingTime(const std::string& pageName, const std::string& sessionId, bool logging)
{
    auto start = pageStart(pageName);
    if (!start) {
        if (logging)
            Log::write("Page Start time not found. in saveActivityUsingTime pagename = " + pageName);
        return;
    }
    // The value is already copied into start, so the stored one can go before the record is
    // queued.
    forgetPageStart(pageName);
    ActivityLog record;
    record.duration = millisecondsSince(*start);
    record.path = pageName;
    record.version = getVersion();
    // The session id goes into this log line and is not set on the record.
    Log::write("acLog sessionMils = " + sessionId);
    InfoCacheHelper::saveDataIntoUserdeflaut(record, InfoCacheHelper::kUserBrowserHistroyInfo);
}

void RADOzozu::postErrorLog(const std::string& error, const std::string& pageName)
{
    auto agent = getInstance();
    ErrorLog record;
    agent->configureCommonData(record);
    record.activity = pageName;
    record.stacktrace = error;
    agent->handlePostErrorLog(record);
}

void RADOzozu::handlePostErrorLog(const ErrorLog& record)
{
    // Follows the same path as an event: policy 1 queues without posting, any other policy posts
    // and queues on a status other than 0.
    auto handover = std::make_shared<RecordHandover<ErrorLog>>(InfoCacheHelper::kAppExpectionErrorInfo, record);
    BackgroundWorker::start(
        [record, handover, queueOnly = policy == 1, logging = isLogEnabled.load()] {
            handover->settle(queueOnly || !doPostErrorLogInBackground(record, logging));
        },
        [handover] { handover->giveUp(); });
}

bool RADOzozu::doPostErrorLogInBackground(const ErrorLog& record, bool logging)
{
    if (logging)
        Log::write("Post error log realtime");
    return AppExpectionErrorInfoCollection::postErrorLog(record).status == 0;
}

void RADOzozu::bindUserIdentifier(const std::string& userId)
{
    // getDeviceInfo reads this key again for each device record, so the new id shows from the next
    // one made.
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(userId, kUseridKey);
    defaults.synchronize();
}
