#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace lumora {

// Lengths and ranges counted in UTF-16 units, as the phone's texts count them, over UTF-8
// texts. A cut never splits a character: a boundary that falls inside one (the middle of a
// surrogate pair) moves back to the character's start.
size_t utf16Length(std::string_view text);
// The byte offset at which the first `units` UTF-16 units end (the text's size past its end).
size_t utf8Offset(std::string_view text, size_t units);

std::string utf16Prefix(std::string_view text, size_t units);
std::string utf16Substring(std::string_view text, size_t location, size_t length);
// The text with the UTF-16 range replaced, as a text view applies an edit.
std::string utf16Replace(std::string_view text, size_t location, size_t length, std::string_view replacement);

} // namespace lumora
