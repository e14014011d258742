#pragma once
#include <string>
#include <string_view>

// Texts handed to a web page as the argument of its script function `run`.
namespace PageScript {

// `text` as a single-quoted script string literal, quotes included: quotes, backslashes,
// control characters and the line separators U+2028 and U+2029 are escaped, so that whatever
// the text holds stays inside the string.
std::string singleQuoted(std::string_view text);

// The script that runs the page's `run` with `text`: javascript:run('<text>').
std::string runCall(std::string_view text);

} // namespace PageScript
