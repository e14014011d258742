#include "stats/RADOzozu.h"

#include "platform/foundation/RunLoop.h"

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

void RADOzozu::checkUpdate(bool background, std::function<void()> completion)
{
    checkUpdate(background);
    if (completion)
        lumora::RunLoop::main().post(std::move(completion));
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
