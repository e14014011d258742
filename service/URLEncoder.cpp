/*
 * Percent-escapes text and undoes it, letting a decoded text through only when its bytes are valid
 * UTF-8.
 */
#include "service/URLEncoder.h"

#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/Utf8.h"

namespace {

bool isValidUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        lumora::Utf8Char c = lumora::decodeUtf8At(text, at);
        // A U+FFFD really present in the text takes three bytes, so the length tells it from a
        // malformed one.
        if (c.value == 0xFFFD && c.bytes == 1) // how a malformed byte reads
            return false;
        at += c.bytes;
    }
    return true;
}

} // namespace

std::string URLEncoder::encode(std::string_view text)
{
    return lumora::percentEscape(text);
}

std::optional<std::string> URLEncoder::decode(std::string_view text)
{
    std::optional<std::string> out = lumora::percentUnescape(text);
    if (out && !isValidUtf8(*out))
        return std::nullopt;
    return out;
}
