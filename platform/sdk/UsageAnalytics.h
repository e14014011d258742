#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The usage-analytics SDK: started once with an app key, a report policy and a channel, then
// given events. Nothing leaves the machine; tests read what it was given.
class UsageAnalytics {
public:
    struct Start {
        std::string appKey;
        int reportPolicy = 0;
        std::string channelId; // empty: started without a channel
    };
    struct Event {
        std::string eventId;
        std::string label;
    };

    // A later start while started is ignored, as the SDK keeps its first session.
    static void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    // Events before the start are dropped: the SDK has nowhere to report them.
    static void event(const std::string& eventId, const std::string& label = {});

    static std::optional<Start> started();
    static std::vector<Event> events();
    static void reset();
};

} // namespace lumora
