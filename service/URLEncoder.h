#pragma once
#include <optional>
#include <string>
#include <string_view>

// Percent-encoding of texts put into service arguments and query values.
class URLEncoder {
public:
    // Every UTF-8 byte except letters, digits and "-_.~" becomes "%" and two upper-case hex digits.
    static std::string encode(std::string_view text);
    // Replaces each "%XX" by its byte; "+" stays "+". Nothing when an escape is malformed or the
    // bytes it spells are not UTF-8, so that the caller keeps what it had.
    static std::optional<std::string> decode(std::string_view text);
};
