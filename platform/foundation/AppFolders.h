#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace lumora {

// Where the application keeps its files: the home folder (Documents, Library/Caches,
// Library/Preferences under it) and the read-only bundle of resources: $LUMORA_BUNDLE, else the
// clone's resources found from where the program is (ProgramPlace). Both are settable at start
// and by tests; the folders below the home are created on first use.
class AppFolders {
public:
    static std::filesystem::path home();
    static void setHome(const std::filesystem::path& home);

    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path caches();
    static std::filesystem::path preferences();

    static std::filesystem::path bundle();
    static void setBundle(const std::filesystem::path& bundle);
    // Why the bundle cannot serve, in a sentence that names what is missing and where it was
    // looked for; nothing when its configuration reads.
    static std::optional<std::string> bundleProblem();
};

} // namespace lumora
