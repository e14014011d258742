#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace lumora {

// Where a built program finds the files it reads: in the first folder, from its executable's own
// up to the root, that holds them. The build folder sits in the clone, so a program finds the
// clone's data (and the build's generated files) wherever the clone is seen from, by whatever
// path or link it was started; nothing the build knew of the tree's place is kept in it.
class ProgramPlace {
public:
    // The running executable's folder, its links resolved.
    static std::filesystem::path executableFolder();

    // <folder>/<relative> for the first of `from` and the folders above it that holds <relative>.
    static std::optional<std::filesystem::path> findAbove(const std::filesystem::path& from,
                                                          const std::filesystem::path& relative);

    // findAbove from the executable's folder; when no folder holds it, <executable folder>/<relative>,
    // which reads as missing.
    static std::filesystem::path find(const std::filesystem::path& relative);

    // What is missing and where it was looked for, when no folder above the executable holds
    // <relative>: "no tests/x in /a/b or any folder above it".
    static std::optional<std::string> missing(const std::filesystem::path& relative);
};

} // namespace lumora
