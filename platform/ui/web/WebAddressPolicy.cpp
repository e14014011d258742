#include "platform/ui/web/WebAddressPolicy.h"

#include <cctype>
#include <optional>
#include <string>

namespace lumora {

namespace {

// The scheme, lowercased, read as the engine's URL parser reads it: leading spaces and control
// characters skipped, tabs and line breaks left out. Nothing for an address without one.
std::optional<std::string> schemeOf(std::string_view url)
{
    size_t i = 0;
    while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20)
        ++i;
    std::string scheme;
    for (; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == ':')
            return scheme.empty() ? std::nullopt : std::optional(scheme);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        scheme += char(std::tolower(c));
    }
    return std::nullopt;
}

} // namespace

WebAddressUse webAddressUse(std::string_view url)
{
    const auto scheme = schemeOf(url);
    if (!scheme)
        return WebAddressUse::Refused;
    if (*scheme == "http" || *scheme == "https")
        return WebAddressUse::Page;
    if (*scheme == "about" && (url == "about:blank" || url == "about:srcdoc"))
        return WebAddressUse::Page;
    if (*scheme == "lumora")
        return WebAddressUse::AppLink;
    return WebAddressUse::Refused;
}

} // namespace lumora
