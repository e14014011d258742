#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Dictionary helpers for values that may be missing.
namespace SafeValue {

// Stores the value, or `fallback` in its place when there is none.
inline void setObjectForKeyWhenNullWithValue(nlohmann::json& dictionary, const std::optional<std::string>& value,
                                              const std::string& key, const std::string& fallback)
{
    dictionary[key] = value ? *value : fallback;
}

} // namespace SafeValue
