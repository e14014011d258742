#include "platform/media/AudioOutputRoute.h"

#include "platform/media/NullSink.h"

#include <mutex>

namespace lumora {

namespace {
std::mutex g_mutex;
AudioOutputRoute g_route;
} // namespace

void setAudioOutputRoute(AudioOutputRoute route)
{
    std::lock_guard lock(g_mutex);
    g_route = std::move(route);
}

AudioOutputRoute audioOutputRoute()
{
    std::lock_guard lock(g_mutex);
    AudioOutputRoute route = g_route;
    if (!route.sink)
        route.sink = std::make_shared<NullSink>();
    return route;
}

} // namespace lumora
