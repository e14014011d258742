#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The arguments object of a service call, filled in the order of the call's keys. Every value is
// a text, except nested objects.
class ServiceArgs {
public:
    using Text = std::optional<std::string>;

    ServiceArgs();
    ~ServiceArgs();
    ServiceArgs(ServiceArgs&&) noexcept;

    ServiceArgs& text(std::string_view key, const Text& value);       // left out when nil
    ServiceArgs& always(std::string_view key, std::string_view value);
    ServiceArgs& orEmpty(std::string_view key, const Text& value);    // "" when nil
    ServiceArgs& ifNonEmpty(std::string_view key, const Text& value); // left out when nil or ""
    ServiceArgs& decimal(std::string_view key, long long value);
    ServiceArgs& flag(std::string_view key, bool value);              // "1" or "0"
    ServiceArgs& object(std::string_view key, ServiceArgs&& inner);

    // Compact JSON; bytes that are not UTF-8 become U+FFFD rather than failing.
    std::string json() const;

private:
    std::unique_ptr<nlohmann::ordered_json> m_object;
};
