/*
 * Runs the life of the single statistics agent. A start stores its key, policy and channel, hooks
 * it to the foreground notifications, makes a session id and hands a device record to the
 * background worker. Leaving the foreground ends the timing of the current page and notes the
 * moment; coming back restarts that timing, settles the session id and makes another device
 * record. The agent and the settings asked for live in two static slots, which a reset clears.
 */
#include "stats/RADOzozu.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/sdk/PushService.h"
#include "platform/ui/UIApplication.h"
#include "shell/ui/DeviceInfo.h"
#include "stats/AppHelper.h"
#include "service/ClientConfig.h"
#include "stats/BackgroundWorker.h"
#include "stats/Global.h"
#include "stats/InfoCacheHelper.h"
#include "stats/MD5Coder.h"
#include "stats/RecordHandover.h"
#include "stats/RecordPosts.h"

using namespace lumora;

namespace radozozu {

// Returned by reference, so that getInstance can fill the slot and reset can empty it.
std::shared_ptr<RADOzozu>& instanceSlot()
{
    static std::shared_ptr<RADOzozu> instance;
    return instance;
}

RADOzozu::Settings& settingsSlot()
{
    static RADOzozu::Settings settings;
    return settings;
}

} // namespace radozozu

using namespace radozozu;

RADOzozu::RADOzozu() : platformId(platformIdForModel(DeviceInfo::kModelName)) {}

std::shared_ptr<RADOzozu> RADOzozu::getInstance()
{
    auto& instance = instanceSlot();
    if (!instance)
        instance = std::make_shared<RADOzozu>();
    return instance;
}

void RADOzozu::log(const std::string& line) const
{
    if (isLogEnabled)
        Log::write(line);
}

void RADOzozu::startWithAppKey(const std::string& appKey, int32_t reportPolicy, const std::string& channelId)
{
    // Overwrites just the four start fields, so counts of events and update checks made before the
    // start are kept.
    auto& settings = askedSettings();
    settings.started = true;
    settings.appKey = appKey;
    settings.reportPolicy = reportPolicy;
    settings.channelId = channelId;
    getInstance()->initWithAppKey(appKey, reportPolicy, channelId);
}

void RADOzozu::startWithAppKey(const std::string& appKey, int32_t reportPolicy)
{
    startWithAppKey(appKey, reportPolicy, kDefaultChannelId);
}

void RADOzozu::startWithAppKey(const std::string& appKey) { startWithAppKey(appKey, 1, kDefaultChannelId); }

void RADOzozu::setIsLogEnabled(bool enabled) { getInstance()->isLogEnabled = enabled; }

// A second start does it all again: the observers are added once more and another device
// record goes out.
void RADOzozu::initWithAppKey(const std::string& appKey, int32_t reportPolicy, const std::string& channel)
{
    productKey = appKey;
    policy = reportPolicy;
    Global::setBaseURL(ClientConfig::statisticsHost());
    // An empty channel leaves the agent's current one: after a start with "7", a start with ""
    // stays on "7".
    if (!channel.empty())
        channelId = channel;
    // Needs an agent already owned by a shared_ptr, as getInstance makes it; the constructor could
    // not register the observers itself.
    auto self = shared_from_this();
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<RADOzozu>(self, [](RADOzozu& agent, const Notification&) { agent.resignActive(); },
                                 UIApplicationWillResignActiveNotification);
    center.addObserver<RADOzozu>(self, [](RADOzozu& agent, const Notification&) { agent.becomeActive(); },
                                 UIApplicationWillEnterForegroundNotification);
    PushService::registerForRemoteNotificationTypes(PushNotificationTypeBadge | PushNotificationTypeSound
                                                    | PushNotificationTypeAlert);
    sessionId = newSessionId(true);
    log("Get Session ID = " + sessionId);
    archiveClientData();
}

std::string RADOzozu::newSessionId(bool withDeviceId) const
{
    // "%f" gives six decimals, so 1700000000.5 seeds "1700000000.500000". The device id is looked
    // up by productKey, which must be set before.
    std::string seed = stringWithFormat("%f", Clock::timeIntervalSince1970());
    if (withDeviceId)
        seed += AppHelper::getLMSUDIDForAppName(productKey);
    return MD5Coder::md5(seed);
}

// On the agent's worker: policy 1 keeps the record, any other posts it and keeps it when the
// post fails. A record given up by the worker is kept too, made then if the worker had not yet.
void RADOzozu::archiveClientData()
{
    // Both callbacks share one handover, through which the record is either settled or given up.
    // The identity, policy and log flag are copied here, so a later change of the agent does not
    // reach this record. Under policy 1 the || stops before processClientData and nothing is
    // posted.
    auto handover = std::make_shared<RecordHandover<ClientData>>(InfoCacheHelper::kAppLauchInfo);
    BackgroundWorker::start(
        [handover, identity = identity(), queueOnly = policy == 1, logging = isLogEnabled.load()] {
            ClientData record = getDeviceInfo(identity);
            if (handover->hold(record))
                handover->settle(queueOnly || !processClientData(record, logging));
        },
        [handover, identity = identity()] { handover->giveUp([&] { return getDeviceInfo(identity); }); });
}

bool RADOzozu::processClientData(const ClientData& record, bool logging)
{
    CommonReturn result = AppLauchInfoCollection::postClientDeviceInfo(record);
    // Points into result, so it is valid only while result lives; a missing code prints as
    // "(null)".
    const char* code = result.code ? result.code->c_str() : "(null)";
    if (result.status != 0) {
        if (logging)
            Log::write(stringWithFormat("Post Client Data Error: So save to archive. Status = %d, Msg = %s",
                                        result.status, code));
        return false;
    }
    if (logging)
        Log::write(stringWithFormat("Post Client Data OK: Status = %d, Msg = %s", result.status, code));
    return true;
}

// Sends the queues once the network is back. The agent never registers it, so in this client
// the queues are kept and never sent.
void RADOzozu::netWorkChangeNotify(lumora::NetworkStatus status)
{
    if (status == NetworkStatus::ReachableViaWiFi || status == NetworkStatus::ReachableViaWWAN)
        InfoCacheHelper::postInfoDataInCache();
}

void RADOzozu::resignActive()
{
    // pageName stays set after the page is ended, which is how becomeActive knows the page to time
    // again.
    if (pageName)
        endTracPage(*pageName);
    sessionStopDate = Clock::wallNow();
    log("Resign Active: click home button or lose focus. End Trace Page and save session stop date.");
}

void RADOzozu::becomeActive()
{
    log("Application become active");
    if (pageName)
        startTracPage(*pageName);
    // With no stop date yet there is no gap to measure, so a new id is made. Otherwise the gap
    // decides: away for 31 seconds gives a new id, exactly 30 keeps the old one, since the
    // comparison is strict.
    if (!sessionStopDate) {
        sessionId = newSessionId(false);
    } else if (std::chrono::duration<double>(Clock::wallNow() - *sessionStopDate).count() > kNewSessionSeconds) {
        sessionId = newSessionId(false);
        log("Stop session more than 30 seconds, so consider as new session id.");
    } else {
        log("Stop session less than 30 seconds, so consider as old session.");
    }
    log("Current session ID = " + sessionId);
    // Made for a kept session as well as for a new one.
    archiveClientData();
}

const RADOzozu::Settings& RADOzozu::settings() { return settingsSlot(); }

RADOzozu::Settings& RADOzozu::askedSettings() { return settingsSlot(); }

void RADOzozu::waitForBackgroundWork() { BackgroundWorker::waitUntilIdle(); }

void RADOzozu::reset()
{
    // Comes first, so that work queued by the old agent has ended before its observers and
    // settings go.
    waitForBackgroundWork();
    if (auto& instance = instanceSlot()) {
        NotificationCenter::defaultCenter().removeObserver(instance.get());
        instance = nullptr;
    }
    settingsSlot() = {};
}
