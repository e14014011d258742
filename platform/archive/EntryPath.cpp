/*
 * Takes an entry's name apart at the slashes and rebuilds it from the components that count,
 * giving up at the first one that is not allowed.
 */
#include "platform/archive/EntryPath.h"

namespace lumora {

std::optional<std::filesystem::path> entryPathInside(std::string_view name)
{
    if (name.starts_with('/') || name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::filesystem::path inside;
    while (!name.empty()) {
        size_t slash = name.find('/');
        std::string_view component = name.substr(0, slash);
        // The last component has no slash after it, so the whole rest goes and the loop ends.
        // "a//./b" comes out as a/b.
        name.remove_prefix(slash == std::string_view::npos ? name.size() : slash + 1);
        if (component == "..") {
            return std::nullopt;
        }
        if (!component.empty() && component != ".") {
            inside /= std::string(component);
        }
    }
    return inside;
}

} // namespace lumora
