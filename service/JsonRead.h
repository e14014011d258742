#pragma once
// Tolerant readers of values that arrive from the service: a value of an unexpected JSON type
// never throws. A number becomes its decimal text, null and absent read as absent, and texts
// read as numbers the way the platform reads them ("007" -> 7, "abc" -> 0).
#include "platform/foundation/JsonNesting.h" // jsonParse: the reader of reply texts

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// Text of a value: a text as it is, a number as decimal text (3 -> "3", 2.5 -> "2.5"),
// true/false as "1"/"0"; null, objects and lists give nothing.
std::optional<std::string> jsonText(const nlohmann::json& value);
std::optional<std::string> jsonText(const nlohmann::json& object, std::string_view key);
// The same, with "" (or the given fallback) for what gives nothing.
std::string jsonTextOr(const nlohmann::json& object, std::string_view key, std::string_view fallback = {});

// Numbers of a number, a boolean or a text (leading digits only); anything else gives the fallback.
// Out-of-range values are clamped to the type's limits; fractions are cut towards zero.
int32_t jsonInt(const nlohmann::json& value, int32_t fallback = 0);
int32_t jsonInt(const nlohmann::json& object, std::string_view key, int32_t fallback = 0);
int64_t jsonInteger(const nlohmann::json& object, std::string_view key, int64_t fallback = 0);
double jsonDouble(const nlohmann::json& object, std::string_view key, double fallback = 0);
// True for true, a non-zero number, or a text whose first significant character is Y, y, T, t
// or a digit 1-9 (leading blanks, a sign and zeros skipped).
bool jsonBool(const nlohmann::json& object, std::string_view key, bool fallback = false);

// The member as an object or a list, or nullptr when it is absent or of another type.
const nlohmann::json* jsonObject(const nlohmann::json& object, std::string_view key);
const nlohmann::json* jsonArray(const nlohmann::json& object, std::string_view key);

// The entries of a list member that are objects, in order; other entries are skipped.
std::vector<const nlohmann::json*> jsonObjects(const nlohmann::json& object, std::string_view key);
// The entries of a list member that have a text (texts and numbers), in order.
std::vector<std::string> jsonTexts(const nlohmann::json& object, std::string_view key);

} // namespace lumora
