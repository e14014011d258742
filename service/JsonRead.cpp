/*
 * Converts JSON values by the type they really have. The keyed readers look the key up with
 * member(), which gives nullptr for an absent key or a value that is no object, and then choose
 * the conversion from the value found; the integer readers share integerOf() and its clamping.
 * Pointers handed out point into the caller's JSON and hold only while it is alive and unchanged.
 */
#include "service/JsonRead.h"

#include "platform/foundation/TextNumbers.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace lumora {
namespace {

using nlohmann::json;

const json* member(const json& object, std::string_view key)
{
    // Null, a list or a plain value counts as an object without members, so a reply of the wrong
    // shape ends in the fallback.
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

template <typename Int> Int clampToInt(double d)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d))
        return 0;
    // The test is >= because the int64_t maximum, 2^63 - 1, rounds up to 2^63 as a double, and
    // casting that back would overflow.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (d <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(d);
}

template <typename Int> Int clampToInt(int64_t v)
{
    if (v > std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    if (v < std::numeric_limits<Int>::min())
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

template <typename Int> Int integerOf(const json& value, Int fallback)
{
    switch (value.type()) {
    case json::value_t::number_integer:
        return clampToInt<Int>(value.get<int64_t>());
    // The parser stores non-negative whole numbers as unsigned, so ordinary counts arrive here.
    // The comparison is made in uint64_t, before narrowing: 3000000000 read as int32_t gives
    // 2147483647 instead of wrapping.
    case json::value_t::number_unsigned: {
        auto u = value.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<Int>::max()) ? std::numeric_limits<Int>::max()
                                                                            : static_cast<Int>(u);
    }
    case json::value_t::number_float:
        return clampToInt<Int>(value.get<double>());
    case json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case json::value_t::string:
        return clampToInt<Int>(static_cast<int64_t>(integerValue(value.get_ref<const std::string&>())));
    default:
        return fallback;
    }
}

} // namespace

std::optional<std::string> jsonText(const json& value)
{
    switch (value.type()) {
    case json::value_t::string:
        return value.get<std::string>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        // Whole numbers are printed from their integer form, so a 64-bit id keeps all its digits,
        // which a double could not hold.
        return value.dump();
    case json::value_t::number_float:
        return decimalText(value.get<double>());
    case json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> jsonText(const json& object, std::string_view key)
{
    const json* value = member(object, key);
    return value ? jsonText(*value) : std::nullopt;
}

// The fallback replaces only a value without a text: a member that is present as "" stays "".
std::string jsonTextOr(const json& object, std::string_view key, std::string_view fallback)
{
    auto text = jsonText(object, key);
    return text ? *text : std::string(fallback);
}

int32_t jsonInt(const json& value, int32_t fallback) { return integerOf<int32_t>(value, fallback); }

int32_t jsonInt(const json& object, std::string_view key, int32_t fallback)
{
    const json* value = member(object, key);
    return value ? integerOf<int32_t>(*value, fallback) : fallback;
}

int64_t jsonInteger(const json& object, std::string_view key, int64_t fallback)
{
    const json* value = member(object, key);
    return value ? integerOf<int64_t>(*value, fallback) : fallback;
}

double jsonDouble(const json& object, std::string_view key, double fallback)
{
    const json* value = member(object, key);
    if (!value)
        return fallback;
    if (value->is_number())
        return value->get<double>();
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_string())
        return doubleValue(value->get_ref<const std::string&>());
    return fallback;
}

bool jsonBool(const json& object, std::string_view key, bool fallback)
{
    const json* value = member(object, key);
    if (!value)
        return fallback;
    if (value->is_boolean())
        return value->get<bool>();
    // Compared as a double, so 0.5 is true although jsonInt() cuts it to 0.
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string())
        return boolValue(value->get_ref<const std::string&>());
    return fallback;
}

const json* jsonObject(const json& object, std::string_view key)
{
    const json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const json* jsonArray(const json& object, std::string_view key)
{
    const json* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

std::vector<const json*> jsonObjects(const json& object, std::string_view key)
{
    std::vector<const json*> entries;
    if (const json* list = jsonArray(object, key))
        for (const json& entry : *list)
            if (entry.is_object())
                entries.push_back(&entry);
    return entries;
}

std::vector<std::string> jsonTexts(const json& object, std::string_view key)
{
    // Booleans are left out although jsonText() would give them a text: ["a", true, 3, null]
    // yields "a" and "3".
    std::vector<std::string> texts;
    if (const json* list = jsonArray(object, key))
        for (const json& entry : *list)
            if (!entry.is_boolean())
                if (auto text = jsonText(entry))
                    texts.push_back(std::move(*text));
    return texts;
}

} // namespace lumora
