#include "stats/InfoCacheHelper.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "stats/RecordArchive.h"
#include "stats/RecordPosts.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <mutex>

using namespace lumora;

namespace {

// The queues' state is never destroyed: a post's thread may still take its turn while the
// process exits, before the threads are joined.
std::mutex& queueMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

struct Turns {
    uint64_t taken = 0;
    uint64_t ended = 0;
};

struct TurnBook {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Turns> queues;
};

TurnBook& turnBook()
{
    static auto* book = new TurnBook;
    return *book;
}

// Takes the queue off the defaults and posts each of its records on the global queue.
template <class Record>
void sendQueue(const char* key, CommonReturn (*post)(const Record&))
{
    std::optional<nlohmann::json> archived;
    {
        std::lock_guard lock(queueMutex());
        auto& defaults = UserDefaults::standardUserDefaults();
        archived = defaults.objectForKey(key);
        defaults.removeObjectForKey(key);
    }
    if (!archived)
        return;
    for (auto& record : RecordArchive::restore<Record>(*archived)) {
        DispatchQueue::global()->async([record = std::move(record), post] {
            CommonReturn result = post(record);
            if (result.status == 0)
                Log::write(stringWithFormat("Post Client Data OK: Status = %d, Msg = %s", result.status,
                                            result.code.value_or("(null)").c_str()));
        });
    }
}

} // namespace

void InfoCacheHelper::append(const nlohmann::json& archived, const std::string& key)
{
    std::lock_guard lock(queueMutex());
    auto& defaults = UserDefaults::standardUserDefaults();
    auto queue = defaults.objectForKey(key).value_or(nlohmann::json::array());
    if (!queue.is_array())
        queue = nlohmann::json::array();
    queue.push_back(archived);
    defaults.setObject(queue, key);
}

uint64_t InfoCacheHelper::takeTurn(const std::string& key)
{
    TurnBook& book = turnBook();
    std::lock_guard lock(book.mutex);
    return book.queues[key].taken++;
}

void InfoCacheHelper::endTurn(const std::string& key, uint64_t turn, const nlohmann::json* archived)
{
    TurnBook& book = turnBook();
    std::unique_lock lock(book.mutex);
    book.changed.wait(lock, [&] { return book.queues[key].ended == turn; });
    if (archived)
        append(*archived, key);
    ++book.queues[key].ended;
    book.changed.notify_all();
}

template <class Record>
void InfoCacheHelper::saveInTurn(const Record& record, const std::string& key, uint64_t turn)
{
    const nlohmann::json archived = RecordArchive::archive(record);
    endTurn(key, turn, &archived);
}

template void InfoCacheHelper::saveInTurn(const ClientData&, const std::string&, uint64_t);
template void InfoCacheHelper::saveInTurn(const Event&, const std::string&, uint64_t);
template void InfoCacheHelper::saveInTurn(const ErrorLog&, const std::string&, uint64_t);

void InfoCacheHelper::skipTurn(const std::string& key, uint64_t turn) { endTurn(key, turn, nullptr); }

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
