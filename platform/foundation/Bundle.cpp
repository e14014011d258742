/*
 * Looks up resource files and Info.plist values under the folder AppFolders::bundle() gives.
 * Info.plist is read anew on each request, and whatever cannot be found comes back as nothing or
 * as an empty text.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"

#include <nlohmann/json.hpp>

namespace lumora {
namespace {

std::string infoText(const std::string& key)
{
    auto value = Bundle::objectForInfoDictionaryKey(key);
    // A value that is not a string, such as a number, also gives the empty text.
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& type)
{
    std::filesystem::path relative(type.empty() ? name : name + "." + type);
    // Appending an absolute path would replace the bundle folder instead of extending it.
    if (name.empty() || relative.is_absolute())
        return std::nullopt;
    // Whole parts are compared, so "a..b" passes while "icons/../x" does not.
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    auto path = AppFolders::bundle() / relative;
    std::error_code error;
    // A folder gives nothing; the error code keeps a failed lookup from throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

std::optional<nlohmann::json> Bundle::objectForInfoDictionaryKey(const std::string& key)
{
    auto info = PropertyList::read(AppFolders::bundle() / "Info.plist");
    if (!info || !info->is_object() || !info->contains(key))
        return std::nullopt;
    return (*info)[key];
}

std::string Bundle::shortVersionString() { return infoText("CFBundleShortVersionString"); }
std::string Bundle::bundleVersion() { return infoText("CFBundleVersion"); }
std::string Bundle::bundleIdentifier() { return infoText("CFBundleIdentifier"); }

} // namespace lumora
