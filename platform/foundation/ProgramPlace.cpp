/*
 * Finds files by climbing from the running executable's folder towards the root and testing each
 * folder for the wanted relative path. The lookup and the message about a missing file share that
 * climb, so they agree on what counts as found.
 */
#include "platform/foundation/ProgramPlace.h"

namespace lumora {

std::filesystem::path ProgramPlace::executableFolder()
{
    std::error_code error;
    // If the link cannot be read the result is an empty path, on which findAbove looks nowhere.
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

std::optional<std::filesystem::path> ProgramPlace::findAbove(const std::filesystem::path& from,
                                                             const std::filesystem::path& relative)
{
    std::error_code error;
    for (auto folder = from; !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / relative, error))
            return folder / relative;
        // The root is its own parent, so without this the climb would never end; a relative start
        // ends at the empty path instead.
        if (folder == folder.parent_path())
            break;
    }
    return std::nullopt;
}

std::filesystem::path ProgramPlace::find(const std::filesystem::path& relative)
{
    const auto from = executableFolder();
    return findAbove(from, relative).value_or(from / relative);
}

std::optional<std::string> ProgramPlace::missing(const std::filesystem::path& relative)
{
    const auto from = executableFolder();
    if (findAbove(from, relative))
        return std::nullopt;
    return "no " + relative.string() + " in " + from.string() + " or any folder above it";
}

} // namespace lumora
