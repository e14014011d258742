/*
 * Holds one process-wide route behind a mutex and hands out copies.
 */
#include "platform/media/AudioOutputRoute.h"

#include "platform/media/NullSink.h"

#include <mutex>

namespace lumora {

namespace {
std::mutex g_outputRouteMutex;
AudioOutputRoute g_outputRoute;
} // namespace

void setAudioOutputRoute(AudioOutputRoute route)
{
    std::lock_guard lock(g_outputRouteMutex);
    g_outputRoute = std::move(route);
}

AudioOutputRoute audioOutputRoute()
{
    std::lock_guard lock(g_outputRouteMutex);
    AudioOutputRoute route = g_outputRoute;
    // Filled in on the copy only; the stored route stays without a sink, so each caller gets a
    // separate NullSink.
    if (!route.sink)
        route.sink = std::make_shared<NullSink>();
    return route;
}

} // namespace lumora
