// Any bytes as a percent-encoded text from a page: decoding refuses or gives UTF-8, never a
// crash; any UTF-8 text comes back whole from encoding then decoding, and the encoded form
// carries no character that a query or form would read as syntax.
#include "service/URLEncoder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = URLEncoder::decode(bytes);
    if (decoded) {
        std::string encoded = URLEncoder::encode(*decoded);
        if (encoded.find_first_of("&=+/?# \"{}") != std::string::npos)
            std::abort();
        if (URLEncoder::decode(encoded) != decoded)
            std::abort();
    }
    return 0;
}
