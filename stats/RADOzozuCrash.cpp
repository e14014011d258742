/*
 * Turns a crash into an error record. The installed handler calls the block from crashRecorder,
 * which fills the common fields from the agent, adds the page and the crash text, and queues the
 * record. It works directly, not through the background worker, because the process may not live
 * long enough for a queued job.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "stats/InfoCacheHelper.h"
#include "stats/RADOzozu.h"
#include "stats/SystemLog.h"
#include "stats/UncaughtExceptionHandler.h"

using namespace lumora;

// The crash is kept in the error queue and the defaults are written at once, since the
// process ends next.
void RADOzozu::lauchCaughtException()
{
    UncaughtExceptionHandler::install();
    UncaughtExceptionHandler::share().handleBlock = crashRecorder();
}

std::function<void(const CrashException&)> RADOzozu::crashRecorder()
{
    // A weak pointer keeps the handler from holding the agent alive; once the agent is gone, a
    // crash leaves no record.
    std::weak_ptr<RADOzozu> weak = weak_from_this();
    return [weak](const CrashException& exception) {
        auto agent = weak.lock();
        if (!agent)
            return;
        ErrorLog record;
        agent->configureCommonData(record);
        record.activity = agent->pageName;
        // Joined by commas with no escaping, as in "name,reason,info".
        record.stacktrace =
            exception.name + "," + exception.reason + "," + UncaughtExceptionHandler::userInfoText(exception);
        InfoCacheHelper::saveDataIntoUserdeflaut(record, InfoCacheHelper::kAppExpectionErrorInfo);
        UserDefaults::standardUserDefaults().synchronize();
    };
}

void RADOzozu::getSystemLog()
{
    for (const SystemLog::Entry& entry : SystemLog::queryErrors(Bundle::bundleIdentifier()))
        for (const auto& [key, value] : entry)
            Log::write(key + ": " + value);
}
