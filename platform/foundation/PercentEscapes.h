#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// "%XX" escapes of every byte but letters, digits and "-_.~".
std::string percentEscape(std::string_view text);
// Replaces every "%XX" escape by its byte; "+" stays "+". Nothing for a broken escape.
std::optional<std::string> percentUnescape(std::string_view text);

} // namespace lumora
