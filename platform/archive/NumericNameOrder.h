#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// Orders names as a person reads them: runs of digits compare as numbers of any length, so
// "2.png" comes before "10.png"; everything else compares byte by byte. Names equal as numbers
// ("02" and "2") fall back to their bytes, so the order is total.
bool numericNameLess(std::string_view a, std::string_view b);

// The names of the files directly inside `folder`, in numeric name order; nothing when
// `folder` is not an existing folder.
std::optional<std::vector<std::string>> filesInNumericOrder(const std::filesystem::path& folder);

} // namespace lumora
