#include "stats/RADOzozu.h"

namespace {

RADOzozu::Settings& state()
{
    static RADOzozu::Settings settings;
    return settings;
}

} // namespace

void RADOzozu::startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId)
{
    state().started = true;
    state().appKey = appKey;
    state().reportPolicy = reportPolicy;
    state().channelId = channelId;
}

void RADOzozu::checkUpdate(bool)
{
    ++state().updateChecks;
}

void RADOzozu::postEvent(const std::string& eventName, float value)
{
    ++state().events;
    state().lastEventName = eventName;
    state().lastEventValue = value;
}

const RADOzozu::Settings& RADOzozu::settings()
{
    return state();
}

void RADOzozu::reset()
{
    state() = {};
}
