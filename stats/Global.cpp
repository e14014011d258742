/*
 * Keeps one string for the whole process behind a mutex, so threads can set and read it.
 */
#include "stats/Global.h"

#include "platform/foundation/Log.h"

#include <mutex>

namespace {

std::mutex& baseURLMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& baseURL()
{
    static std::string url;
    return url;
}

} // namespace

void Global::setBaseURL(const std::string& url)
{
    {
        // The block frees the lock before logging.
        std::lock_guard lock(baseURLMutex());
        baseURL() = url;
    }
    lumora::Log::write("Set base url: " + url);
}

std::string Global::getBaseURL()
{
    std::lock_guard lock(baseURLMutex());
    return baseURL();
}
