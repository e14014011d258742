/*
 * Records analytics calls in one process-wide record. The optional start doubles as the "started"
 * flag: it lets events in and blocks a second start until reset clears it together with the
 * events.
 */
#include "platform/sdk/UsageAnalytics.h"

namespace lumora {
namespace {

struct AnalyticsRecord {
    std::optional<UsageAnalytics::Start> start;
    std::vector<UsageAnalytics::Event> events;
};

AnalyticsRecord& analyticsRecord()
{
    static AnalyticsRecord state;
    return state;
}

} // namespace

void UsageAnalytics::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId)
{
    if (!analyticsRecord().start)
        analyticsRecord().start = Start{appKey, reportPolicy, channelId};
}

void UsageAnalytics::event(const std::string& eventId, const std::string& label)
{
    if (analyticsRecord().start)
        analyticsRecord().events.push_back({eventId, label});
}

std::optional<UsageAnalytics::Start> UsageAnalytics::started() { return analyticsRecord().start; }

// Returns a copy, so a list taken earlier neither grows with later events nor empties on reset.
std::vector<UsageAnalytics::Event> UsageAnalytics::events() { return analyticsRecord().events; }

void UsageAnalytics::reset() { analyticsRecord() = AnalyticsRecord(); }

} // namespace lumora
