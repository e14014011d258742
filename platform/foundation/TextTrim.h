#pragma once
#include <string>
#include <string_view>

namespace lumora {

// Texts without the given characters at both ends.
// White space: tab and the Unicode space separators (the ideographic space among them).
std::string trimWhitespace(std::string_view text);
// White space and line ends (LF, VT, FF, CR, NEL, line and paragraph separators).
std::string trimWhitespaceAndNewlines(std::string_view text);
// Only ASCII spaces and tabs.
std::string trimSpacesAndTabs(std::string_view text);

} // namespace lumora
