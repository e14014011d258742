#pragma once
#include <string>
#include <string_view>

namespace lumora {

// What a web view does with an address. Pages come from the web (http, https), or are the
// blank page an HTML string starts from; the client's own `lumora:` addresses are links for the
// delegate to act on, never pages. Anything else (file:, data:, javascript: ...) is refused: an
// address that the service or a page names must not show the user's files or run as script.
enum class WebAddressUse { Page, AppLink, Refused };

WebAddressUse webAddressUse(std::string_view url);

// Where a page's link naming script is sent instead of running, followed by its address
// percent-escaped: an address refused like any other.
inline constexpr std::string_view kStoppedScriptLink = "lumora-stopped-link:";
// The address a refused address stands for: a stopped link's own, otherwise itself.
std::string refusedAddress(std::string_view url);

} // namespace lumora
