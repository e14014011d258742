/*
 * Recomputes the MD5 key over a request's fields and compares it with the `key` field the request
 * carries.
 */
#include "tools/standin/EnvelopeSignature.h"

#include <openssl/evp.h>

namespace lumora::envelope {
std::string md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so byte 0xa7 gives "a7".
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

std::string expectedKey(const FormFields& fields)
{
    std::string signed_;
    // The order of this list is part of the signature: swapping two names changes the digest.
    for (const char* name : {"mtd", "imei", "args", "pid", "sid", "uid", "st"}) {
        auto it = fields.find(name);
        if (it != fields.end())
            signed_ += it->second;
    }
    return md5Hex(signed_);
}

// False without a `key` field; the comparison is exact, so upper-case hex does not match.
bool keyMatches(const FormFields& fields)
{
    auto key = fields.find("key");
    return key != fields.end() && key->second == expectedKey(fields);
}

} // namespace lumora::envelope
