/*
 * Gathers device facts from several sources: the preferences, the locale environment, uname, the
 * Wi-Fi interface, and a carrier slot that stays empty until setCarrier fills it. The slot is
 * shared by all threads, so it is read and written only under its mutex.
 */
#include "stats/DeviceHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "shell/ui/WiFi.h"

#include <nlohmann/json.hpp>

#include <sys/utsname.h>

#include <cstdlib>
#include <mutex>

using namespace lumora;

namespace {

std::mutex& carrierMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<DeviceHelper::Carrier>& carrierSlot()
{
    static std::optional<DeviceHelper::Carrier> carrier;
    return carrier;
}

std::string localeLanguage()
{
    // Names are tried in this order, and one that is unset or empty, or names no language, passes
    // to the next: C.UTF-8 is cut to C and skipped, while de_AT:en is cut to de_AT and answered as
    // de-AT.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string text(value);
        text = text.substr(0, text.find_first_of(":.@"));
        if (text.empty() || text == "C" || text == "POSIX")
            continue;
        for (char& c : text)
            if (c == '_')
                c = '-';
        return text;
    }
    return "en";
}

} // namespace

std::optional<std::string> DeviceHelper::getImei() { return std::nullopt; }

std::optional<std::string> DeviceHelper::getImsi() { return std::nullopt; }

std::optional<DeviceHelper::Carrier> DeviceHelper::carrier()
{
    std::lock_guard lock(carrierMutex());
    return carrierSlot();
}

void DeviceHelper::setCarrier(std::optional<Carrier> carrier)
{
    std::lock_guard lock(carrierMutex());
    carrierSlot() = std::move(carrier);
}

std::string DeviceHelper::machine()
{
    utsname names{};
    return uname(&names) == 0 ? std::string(names.machine) : std::string();
}

std::string DeviceHelper::preferredLanguage()
{
    auto languages = UserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    // The stored value may have any shape, and front() on an empty array is undefined.
    if (languages && languages->is_array() && !languages->empty() && languages->front().is_string())
        return languages->front().get<std::string>();
    return localeLanguage();
}

std::string DeviceHelper::networkType() { return WiFi::getWiFiIPAddress() ? "WIFI" : "2G/3G"; }
