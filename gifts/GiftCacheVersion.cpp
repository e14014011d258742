#include "gifts/GiftCacheVersion.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

using namespace lumora;

namespace {

// Whether `version` comes after `than`, their dotted numbers compared one by one, so that 2.10
// comes after 2.9; a missing number counts 0.
bool laterVersion(std::string_view version, std::string_view than)
{
    while (!version.empty() || !than.empty()) {
        auto next = [](std::string_view& text) {
            const size_t dot = std::min(text.find('.'), text.size());
            const int number = intValue(text.substr(0, dot));
            text.remove_prefix(std::min(dot + 1, text.size()));
            return number;
        };
        const int mine = next(version), theirs = next(than);
        if (mine != theirs)
            return mine > theirs;
    }
    return false;
}

} // namespace

void prepareGiftCache(const std::filesystem::path& folder, const std::string& appVersion)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto& defaults = UserDefaults::standardUserDefaults();
    const double storedNumber = defaults.doubleForKey(CACHE_VERSION);
    const auto storedText = defaults.stringForKey(CACHE_VERSION_TEXT);
    const bool updated = storedNumber <= 0 || (storedText ? laterVersion(appVersion, *storedText)
                                                          : doubleValue(appVersion) > storedNumber);
    // The same version, or an older one that a user went back to: the cache stays as it is.
    if (!updated)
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
