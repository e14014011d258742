/*
 * Builds a call's arguments as a JSON object that keeps insertion order. Text, number and flag
 * setters all end in always(), object() grafts in a nested builder, and json() prints the result.
 * Each setter returns the builder, so calls chain.
 */
#include "service/ServiceArgs.h"

#include <nlohmann/json.hpp>

ServiceArgs::ServiceArgs()
    : m_object(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object()))
{
}
ServiceArgs::~ServiceArgs() = default;
// The moved-from builder is left with a null m_object, so it must not be filled or printed
// afterwards.
ServiceArgs::ServiceArgs(ServiceArgs&&) noexcept = default;

ServiceArgs& ServiceArgs::text(std::string_view key, const Text& value)
{
    if (value)
        always(key, *value);
    return *this;
}

// A key given twice keeps its first position and takes the later value.
ServiceArgs& ServiceArgs::always(std::string_view key, std::string_view value)
{
    (*m_object)[std::string(key)] = std::string(value);
    return *this;
}

ServiceArgs& ServiceArgs::orEmpty(std::string_view key, const Text& value)
{
    return always(key, value ? *value : std::string());
}

ServiceArgs& ServiceArgs::ifNonEmpty(std::string_view key, const Text& value)
{
    if (value && !value->empty())
        always(key, *value);
    return *this;
}

ServiceArgs& ServiceArgs::decimal(std::string_view key, long long value) { return always(key, std::to_string(value)); }

ServiceArgs& ServiceArgs::flag(std::string_view key, bool value) { return always(key, value ? "1" : "0"); }

ServiceArgs& ServiceArgs::object(std::string_view key, ServiceArgs&& inner)
{
    (*m_object)[std::string(key)] = std::move(*inner.m_object);
    return *this;
}

std::string ServiceArgs::json() const
{
    return m_object->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
