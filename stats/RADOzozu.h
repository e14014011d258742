#pragma once
#include "platform/net/Reachability.h"
#include "stats/CustomAlertView.h"
#include "stats/StatsRecords.h"
#include "stats/UncaughtExceptionHandler.h"

#include <atomic>
#include <chrono>
#include <map>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The statistics agent: a device record at start and at every return to the foreground, an
// event for each paid action, records whose post failed kept in queues, and the update check.
// The rest of the client reaches it through its class methods, which return at once; every
// post runs on the agent's one background worker.
class RADOzozu : public CustomAlertViewDelegate, public std::enable_shared_from_this<RADOzozu> {
public:
    static constexpr const char* kDefaultChannelId = "1009";
    static constexpr double kNewSessionSeconds = 30.0;
    static constexpr const char* kUseridKey = "userid";
    static constexpr const char* kShouldCheckVersionInBackgroudKey = "shouldCheckVersionInBackgroudKey";

    // Starting: policy 1 only queues records; any other sends each at once and queues it when
    // the post fails. A channel of "" keeps "1009".
    static void startWithAppKey(const std::string& appKey, int32_t reportPolicy, const std::string& channelId);
    static void startWithAppKey(const std::string& appKey, int32_t reportPolicy);
    static void startWithAppKey(const std::string& appKey);

    static void postEvent(const std::string& eventId, float value);
    static void postEvent(const std::string& eventId, float value, uint32_t acc);
    static void startTracPage(const std::string& pageName);
    static void endTracPage(const std::string& pageName);
    static void postErrorLog(const std::string& error, const std::string& pageName);
    static void bindUserIdentifier(const std::string& userId);
    static void setIsLogEnabled(bool enabled);

    // The update check. A background check stays silent unless it finds a newer version, and
    // stops for good once the user declined an optional update it found. The completion runs
    // on the main loop with YES after the result was handled.
    using UpdateCompletion = std::function<void(bool)>;
    static void checkUpdate(bool inBackground);
    static void checkUpdate(bool inBackground, UpdateCompletion completion);
    static void checkUpdateWithAppName(const std::string& appKey, bool inBackground);
    static void checkUpdateWithAppName(const std::string& appKey, bool inBackground, UpdateCompletion completion);

    static std::shared_ptr<RADOzozu> getInstance();

    // The ids every record carries, as they stand when a record is made.
    struct Identity {
        std::string productId;
        std::string productKey;
        std::string channelId;
        std::string platformId;
    };
    Identity identity() const;
    // The common fields: ids, device id, time and the signature over that time.
    static void configureCommonData(CommonData& record, const Identity& identity);
    void configureCommonData(CommonData& record) const { configureCommonData(record, identity()); }
    static ClientData getDeviceInfo(const Identity& identity);
    // Lower-case MD5 of the product id, app key, time, device id (each when not empty) and
    // the signature constant.
    static std::string createAppkeyMD5(const std::string& time, const Identity& identity);
    static std::string getCurrentTime();
    static std::string getVersion();
    // "4" for a model name that contains "ipad", else "3".
    static std::string platformIdForModel(const std::string& modelName);

    // The moves to and from the foreground.
    void resignActive();
    void becomeActive();

    void getApplicationUpdate(const std::string& appKey, bool inBackground, UpdateCompletion completion);
    void customAlertview(CustomAlertView& alertView, int buttonIndex) override;

    // Installs the crash capture, which records a crash in the error queue. The client never
    // calls it.
    void lauchCaughtException();
    // Prints the keys and values of every error entry that this application left in the
    // system's log. The client never calls it.
    static void getSystemLog();
    // What the crash capture calls: keeps the crash as an error record in its queue.
    std::function<void(const CrashException&)> crashRecorder();

    // The agent's state.
    std::string productKey;
    int32_t policy = 1;
    std::optional<std::chrono::system_clock::time_point> sessionStopDate;
    std::optional<CheckUpdateReturn> updateRet;
    std::string sessionId;
    std::optional<std::string> pageName;
    std::string productId = "1";
    std::string channelId = kDefaultChannelId;
    std::string platformId;
    std::atomic<bool> isLogEnabled{false};
    bool isCheckInBackground = false;

    // What the rest of the client asked of the agent, for the tests of its callers.
    struct Settings {
        bool started = false;
        std::string appKey;
        int reportPolicy = 0;
        std::string channelId;
        int updateChecks = 0;
        int events = 0;
        std::string lastEventName;
        float lastEventValue = 0;
    };
    static const Settings& settings();
    // Waits for the posts under way to end.
    static void waitForBackgroundWork();
    // Back to a fresh agent (between tests): waits for the posts, drops the singleton and its
    // observers.
    static void reset();

    RADOzozu();

    // Sends the queues when the network is there (never registered by the agent).
    static void netWorkChangeNotify(lumora::NetworkStatus status);

private:
    static Settings& askedSettings();
    void initWithAppKey(const std::string& appKey, int32_t reportPolicy, const std::string& channel);
    void log(const std::string& line) const;
    // The steps of each record on the worker: the device record, the event, the page timing and
    // the error record.
    void archiveClientData();
    // Posts the record; true when it was sent.
    static bool processClientData(const ClientData& record, bool logging);
    static void archiveEvent(const Event& record, bool queueOnly);
    static CommonReturn processEvent(const Event& record);
    static void recordStartTime(const std::string& pageName);
    static void commitUsingTime(const std::string& pageName, const Identity& identity, bool logging);
    static void saveActivityUsingTime(const std::string& pageName, const std::string& sessionId, bool logging);
    void handlePostErrorLog(const ErrorLog& record);
    // Posts the record; true when it was sent.
    static bool doPostErrorLogInBackground(const ErrorLog& record, bool logging);
    void showUpdateResult(const CheckUpdateReturn& result, bool inBackground);
    void showDialog(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                    std::optional<CheckUpdateReturn> result, bool inBackground);
    void openUpdate(const CheckUpdateReturn& result);

    // The check each update dialog shows, so that a tap answers that check even when another
    // check ended meanwhile.
    struct DialogCheck {
        std::optional<CheckUpdateReturn> result;
        bool inBackground = false;
    };
    std::map<const CustomAlertView*, DialogCheck> m_dialogChecks;
    std::string newSessionId(bool withDeviceId) const;
};
