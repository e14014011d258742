/*
 * Keeps statistics records as arrays in the user defaults, one array to a key, and later sends
 * them. The save methods archive a record and append it to its queue; the post methods empty a
 * queue and start one background job for each record restored from it. append and sendQueue share
 * one lock, so their changes to a queue do not interleave.
 */
#include "stats/InfoCacheHelper.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "stats/BackgroundWorker.h"
#include "stats/RecordArchive.h"
#include "stats/RecordHandover.h"
#include "stats/RecordPosts.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <mutex>

using namespace lumora;

namespace {

// The queues' state is never destroyed: the worker may still append a record while the
// process exits, before the threads are joined.
std::mutex& queueMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Takes the queue off the defaults and posts each of its records on the global queue.
template <class Record>
void sendQueue(const char* key, CommonReturn (*post)(const Record&))
{
    std::optional<nlohmann::json> archived;
    {
        // Reading and removing under one lock keeps a record appended in between from being
        // removed unsent. The lock ends before the jobs start, because start can run an older
        // job's substitute function on this thread, and anything there that appends needs the same
        // non-recursive mutex.
        std::lock_guard lock(queueMutex());
        auto& defaults = UserDefaults::standardUserDefaults();
        archived = defaults.objectForKey(key);
        defaults.removeObjectForKey(key);
    }
    if (!archived)
        return;
    for (auto& record : RecordArchive::restore<Record>(*archived)) {
        // Copies the record before the capture below moves it away, and is shared by both
        // functions, since the worker may run either.
        auto handover = std::make_shared<RecordHandover<Record>>(key, record);
        BackgroundWorker::start(
            [record = std::move(record), post, handover] {
                CommonReturn result = post(record);
                if (result.status == 0)
                    Log::write(stringWithFormat("Post Client Data OK: Status = %d, Msg = %s", result.status,
                                                result.code.value_or("(null)").c_str()));
                handover->settle(false);
            },
            [handover] { handover->giveUp(); });
    }
}

} // namespace

void InfoCacheHelper::append(const nlohmann::json& archived, const std::string& key)
{
    std::lock_guard lock(queueMutex());
    auto& defaults = UserDefaults::standardUserDefaults();
    auto queue = defaults.objectForKey(key).value_or(nlohmann::json::array());
    // A value of another type under the key is replaced by a new array.
    if (!queue.is_array())
        queue = nlohmann::json::array();
    queue.push_back(archived);
    // Drops the oldest records from the front: with 2 more than kMostRecords, the first 2 go.
    if (queue.size() > kMostRecords)
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queue.size() - kMostRecords));
    defaults.setObject(queue, key);
}

void InfoCacheHelper::saveDataIntoUserdeflaut(const ClientData& record, const std::string& key)
{
    append(RecordArchive::archive(record), key);
}

void InfoCacheHelper::saveDataIntoUserdeflaut(const Event& record, const std::string& key)
{
    append(RecordArchive::archive(record), key);
}

void InfoCacheHelper::saveDataIntoUserdeflaut(const ActivityLog& record, const std::string& key)
{
    append(RecordArchive::archive(record), key);
}

void InfoCacheHelper::saveDataIntoUserdeflaut(const ErrorLog& record, const std::string& key)
{
    append(RecordArchive::archive(record), key);
}

void InfoCacheHelper::postInfoDataInCache()
{
    // The worker runs jobs in the order they were started, so launches go out before events, pages
    // and errors.
    postAppLauchInfo();
    postUserEventInfo();
    postUserBrowseHistroyInfo();
    postAppExpectionErrorInfo();
}

void InfoCacheHelper::postAppLauchInfo() { sendQueue<ClientData>(kAppLauchInfo, &AppLauchInfoCollection::postClientDeviceInfo); }

void InfoCacheHelper::postUserEventInfo() { sendQueue<Event>(kUserEventInfo, &UserEventInfoCollection::postEvent); }

void InfoCacheHelper::postUserBrowseHistroyInfo()
{
    sendQueue<ActivityLog>(kUserBrowserHistroyInfo, &UserBrowseHistroyInfoCollection::postActivityUsingTimeLog);
}

void InfoCacheHelper::postAppExpectionErrorInfo()
{
    sendQueue<ErrorLog>(kAppExpectionErrorInfo, &AppExpectionErrorInfoCollection::postErrorLog);
}
