#pragma once
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

namespace lumora::bench {

// A fresh home at `home` as a later launch finds it: the guide and the room's sign-in and
// subscription hints seen before.
inline std::filesystem::path laterLaunchHome(const std::filesystem::path& home)
{
    std::filesystem::remove_all(home);
    AppFolders::setHome(home);
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(true, "everLaunched");
    defaults.setBool(true, "hadLiveRoom_signinFirstBoot");
    defaults.setBool(true, "hadLiveRoom_subscribeFirstBoot");
    defaults.synchronize();
    return home;
}

} // namespace lumora::bench
