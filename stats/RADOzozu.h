#pragma once
#include <functional>
#include <string>

// The client's statistics agent. It keeps what it was started with; records are not sent to
// the statistics service yet, so events and the update check are only noted.
class RADOzozu {
public:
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

    static void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    // `background` honours the user's opt-out of the update check.
    static void checkUpdate(bool background);
    // The same; `completion` runs on the main loop once the check is done.
    static void checkUpdate(bool background, std::function<void()> completion);
    static void postEvent(const std::string& eventName, float value);

    static const Settings& settings();
    // Back to a fresh agent (between tests).
    static void reset();
};
