#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace lumora {

// The application bundle: resources by name and type under AppFolders::bundle(), and the
// values of its Info.plist (version texts, identifier).
class Bundle {
public:
    // The resource's path when it exists. `name` may name sub-folders; `type` is the extension
    // (empty: `name` is the whole file name). Names that would leave the bundle give nothing.
    static std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type);
    static std::optional<nlohmann::json> objectForInfoDictionaryKey(const std::string& key);
    // Info.plist texts: empty when the key is missing.
    static std::string shortVersionString(); // CFBundleShortVersionString
    static std::string bundleVersion();      // CFBundleVersion
    static std::string bundleIdentifier();   // CFBundleIdentifier
};

} // namespace lumora
