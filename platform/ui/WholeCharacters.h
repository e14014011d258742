#pragma once
#include <string>
#include <string_view>

namespace lumora {

// The longest start of the text, at most `units` UTF-16 units long, that ends between two
// characters as a reader sees them: never inside a surrogate pair, an emoji sequence (joined,
// skin-toned, flag, keycap) or a letter with its combining marks.
std::string utf16PrefixOfWholeCharacters(std::string_view text, size_t units);

} // namespace lumora
