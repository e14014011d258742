#pragma once
#include <string>
#include <string_view>

namespace lumora {

// The first `units` UTF-16 units of the text, moved back so that no visible character is
// split: neither a surrogate pair nor an emoji sequence (a joiner, a variation selector, a skin
// tone, a keycap or a combining mark stays with the character before it).
std::string utf16PrefixWholeCharacters(std::string_view text, size_t units);

} // namespace lumora
