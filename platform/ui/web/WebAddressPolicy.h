#pragma once
#include <string_view>

namespace lumora {

// What a web view does with an address. Pages come from the web (http, https), or are the
// blank page an HTML string starts from; the client's own `lumora:` addresses are links for the
// delegate to act on, never pages. Anything else (file:, data:, javascript: ...) is refused: an
// address that the service or a page names must not show the user's files or run as script.
enum class WebAddressUse { Page, AppLink, Refused };

WebAddressUse webAddressUse(std::string_view url);

} // namespace lumora
