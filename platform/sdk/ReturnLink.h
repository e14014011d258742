#pragma once
#include <map>
#include <optional>
#include <string>

namespace lumora {

// The actions of an authorisation's answer: granted, or refused with an "error".
inline constexpr const char* kAuthGranted = "auth";
inline constexpr const char* kAuthRefused = "authfailed";

// The URL by which a vendor's app hands an answer back to ours: "<scheme>://<action>?k=v&...",
// values percent-encoded. Both ends of the stand-ins write and read it the same way.
struct ReturnLink {
    std::string scheme;
    std::string action;
    std::map<std::string, std::string> fields;

    std::string url() const;
    // Nothing for a text that is not "<scheme>://..." or holds a broken escape.
    static std::optional<ReturnLink> parse(const std::string& url);

    std::string field(const std::string& name) const;
};

} // namespace lumora
