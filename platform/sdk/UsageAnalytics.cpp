#include "platform/sdk/UsageAnalytics.h"

namespace lumora {
namespace {

struct AnalyticsRecord {
    std::optional<UsageAnalytics::Start> start;
    std::vector<UsageAnalytics::Event> events;
};

AnalyticsRecord& record()
{
    static AnalyticsRecord state;
    return state;
}

} // namespace

void UsageAnalytics::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId)
{
    if (!record().start)
        record().start = Start{appKey, reportPolicy, channelId};
}

void UsageAnalytics::event(const std::string& eventId, const std::string& label)
{
    if (record().start)
        record().events.push_back({eventId, label});
}

std::optional<UsageAnalytics::Start> UsageAnalytics::started() { return record().start; }

std::vector<UsageAnalytics::Event> UsageAnalytics::events() { return record().events; }

void UsageAnalytics::reset() { record() = AnalyticsRecord(); }

} // namespace lumora
