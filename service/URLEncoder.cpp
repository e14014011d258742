#include "service/URLEncoder.h"

#include "platform/foundation/Utf8.h"

namespace {

bool keptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

bool isValidUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        lumora::Utf8Char c = lumora::decodeUtf8At(text, at);
        if (c.value == 0xFFFD && c.bytes == 1) // how a malformed byte reads
            return false;
        at += c.bytes;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string URLEncoder::encode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(text.size() * 3, '\0');
    size_t at = 0;
    for (unsigned char c : text) {
        if (keptAsIs(c)) {
            out[at++] = static_cast<char>(c);
        } else {
            out[at++] = '%';
            out[at++] = kHex[c >> 4];
            out[at++] = kHex[c & 0xF];
        }
    }
    out.resize(at);
    return out;
}

std::optional<std::string> URLEncoder::decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}
