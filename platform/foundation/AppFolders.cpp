#include "platform/foundation/AppFolders.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/ProgramPlace.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace lumora {
namespace {

std::mutex g_mutex;
std::filesystem::path g_home;
std::filesystem::path g_bundle;

// The bundle holds the client's configuration: the folder found holding it names the bundle.
constexpr const char* kBundleConfig = "resources/config";

// $LUMORA_HOME, else the user's data folder, as the phone gives each application its own home.
std::filesystem::path defaultHome()
{
    if (const char* home = std::getenv("LUMORA_HOME"); home && *home)
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "lumora";
    if (const char* user = std::getenv("HOME"); user && *user)
        return std::filesystem::path(user) / ".local/share/lumora";
    return std::filesystem::temp_directory_path() / "lumora";
}

// The folder below the home, made if missing. Every folder on the way below the home is the
// user's alone, also when an earlier version left it readable by all: they hold the stored
// login. The home itself keeps its mode: it may be a folder others use too (a shared /tmp). A
// folder that cannot be made shows up as a failed file operation.
std::filesystem::path created(const std::filesystem::path& home, const std::filesystem::path& inside)
{
    createPrivateFolders(home / inside);
    auto folder = home;
    std::error_code error;
    for (const auto& part : inside)
        if (std::filesystem::is_directory(folder /= part, error))
            ::chmod(folder.c_str(), 0700);
    return folder;
}

} // namespace

std::filesystem::path AppFolders::home()
{
    std::lock_guard lock(g_mutex);
    if (g_home.empty())
        g_home = defaultHome();
    return g_home;
}

void AppFolders::setHome(const std::filesystem::path& home)
{
    std::lock_guard lock(g_mutex);
    g_home = home;
}

std::filesystem::path AppFolders::documents() { return created(home(), "Documents"); }
std::filesystem::path AppFolders::library() { return created(home(), "Library"); }
std::filesystem::path AppFolders::caches() { return created(home(), "Library/Caches"); }
std::filesystem::path AppFolders::preferences() { return created(home(), "Library/Preferences"); }

// $LUMORA_BUNDLE, else the resources of the clone the program is in.
std::filesystem::path AppFolders::bundle()
{
    std::lock_guard lock(g_mutex);
    if (g_bundle.empty()) {
        const char* bundle = std::getenv("LUMORA_BUNDLE");
        g_bundle = bundle && *bundle ? std::filesystem::path(bundle) : ProgramPlace::find(kBundleConfig).parent_path();
    }
    return g_bundle;
}

std::optional<std::string> AppFolders::bundleProblem()
{
    const auto config = bundle() / "config";
    if (readWholeFile(config))
        return std::nullopt;
    const char* told = std::getenv("LUMORA_BUNDLE");
    if (!(told && *told))
        if (auto missing = ProgramPlace::missing(kBundleConfig))
            return "cannot find its resources: " + *missing + " (LUMORA_BUNDLE names a folder of resources elsewhere)";
    return "cannot read its resources' configuration " + config.string();
}

void AppFolders::setBundle(const std::filesystem::path& bundle)
{
    std::lock_guard lock(g_mutex);
    g_bundle = bundle;
}

} // namespace lumora
