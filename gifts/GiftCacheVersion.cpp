#include "gifts/GiftCacheVersion.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

using namespace lumora;

void prepareGiftCache(const std::filesystem::path& folder, const std::string& appVersion)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto& defaults = UserDefaults::standardUserDefaults();
    if (defaults.stringForKey(CACHE_VERSION_TEXT) == appVersion && defaults.doubleForKey(CACHE_VERSION) > 0)
        return;
    emptyGiftCache(folder);
    defaults.setDouble(doubleValue(appVersion), CACHE_VERSION);
    defaults.setObject(appVersion, CACHE_VERSION_TEXT);
    if (!defaults.synchronize())
        Log::write("gift cache: the cache version could not be stored");
}

void emptyGiftCache(const std::filesystem::path& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}
