#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace lumora {

// Property lists in XML as JSON values: dictionaries are objects, arrays arrays,
// texts strings, integers and reals numbers, booleans booleans, data JSON binary values, and
// dates seconds since 1970. JSON null has no plist form: such entries are left out.
class PropertyList {
public:
    // Nothing when the bytes are not an XML property list (binary ones are refused: the
    // library aborts on some damaged ones), or nest deeper than kMostNesting.
    static std::optional<nlohmann::json> parse(const std::vector<uint8_t>& bytes);
    // Nothing when the value nests deeper than kMostNesting: it could not be read back.
    static std::optional<std::vector<uint8_t>> xml(const nlohmann::json& value);

    // Nothing when the file is missing or not a property list.
    static std::optional<nlohmann::json> read(const std::filesystem::path& path);
    // Writes the XML form atomically; false (the old file kept) when it cannot be written or
    // nests too deep.
    static bool write(const std::filesystem::path& path, const nlohmann::json& value);
};

} // namespace lumora
