#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace lumora {

// The path inside the unpack folder where an entry named `name` belongs: its components
// without empty and "." ones. Nothing when the name could lead outside the folder (an
// absolute name, a ".." component) or holds a NUL byte. An empty path means the folder itself.
std::optional<std::filesystem::path> entryPathInside(std::string_view name);

} // namespace lumora
