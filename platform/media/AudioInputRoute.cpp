/*
 * Holds one process-wide route behind a mutex and hands out copies, so replacing it leaves earlier
 * takers' routes unchanged.
 */
#include "platform/media/AudioInputRoute.h"

#include <mutex>

namespace lumora {

namespace {
std::mutex g_mutex;
AudioInputRoute g_route;
} // namespace

void setAudioInputRoute(AudioInputRoute route)
{
    std::lock_guard lock(g_mutex);
    g_route = std::move(route);
}

AudioInputRoute audioInputRoute()
{
    std::lock_guard lock(g_mutex);
    return g_route;
}

} // namespace lumora
