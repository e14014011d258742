/*
 * Converts a password to and from its stored text. encipher runs des and then base64, and decipher
 * runs unbase64 and then des the other way. Both directions use the same key and one cipher
 * object, fetched on first use. A failed step travels up as an empty optional, and callers see it
 * as an empty string.
 */
#include "account/PasswordCipher.h"

#include "service/ClientConfig.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A character's position is its 6-bit value, for writing and for reading alike, so the order must
// not change.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// DES lives in OpenSSL 3's legacy provider; the default one stays loaded beside it.
const EVP_CIPHER* desEcb()
{
    // Loading a provider by name stops OpenSSL from loading the default one by itself, hence both
    // calls. The statics run once, so a failure also lasts for the life of the process.
    static const bool loaded = OSSL_PROVIDER_load(nullptr, "legacy") && OSSL_PROVIDER_load(nullptr, "default");
    static EVP_CIPHER* cipher = loaded ? EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr) : nullptr;
    return cipher;
}

std::optional<Bytes> des(const Bytes& input, bool encrypt)
{
    const EVP_CIPHER* cipher = desEcb();
    const std::string key = ClientConfig::passwordCipherKey();
    // DES reads 8 key bytes from the raw pointer, so a shorter key has to be refused here.
    if (!cipher || key.size() < 8)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding adds 1 to 8 bytes, so 8 bytes of input become 16. The 16 spare bytes cover that and
    // what the update step may hold or write.
    Bytes out(input.size() + 16);
    int written = 0;
    int last = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    // The calls must run in this order, and the first failure ends the chain. ECB takes no
    // initialisation vector, hence the null. When deciphering, the final step also fails on bad
    // padding, as a wrong key will usually cause.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + last));
    return out;
}

std::string base64(const Bytes& in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // The blank is written before a following group, so 45 bytes give 60 characters with no
        // blank at the end, and 48 bytes give 60, a blank and 4 more.
        if (i > 0 && i % 45 == 0)
            out += ' '; // a blank after every 15 groups of four characters
        // Missing bytes count as zero. The single byte 0x4D gives the indices 19 and 16, so "TQ"
        // followed by two padding signs.
        const uint32_t n = (uint32_t(in[i]) << 16) | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0)
                           | (i + 2 < in.size() ? uint32_t(in[i + 2]) : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<Bytes> unbase64(const std::string& text)
{
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r')
            continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        // Searching 64 places leaves out the array's closing zero byte. Data after a padding sign
        // is rejected.
        if (!at || padded)
            return std::nullopt;
        bits = (bits << 6) | uint32_t(at - kAlphabet);
        if (++count % 4 == 0) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
        }
    }
    // The rest is judged by the characters left over, not by the padding signs. Two carry 12 bits,
    // of which 4 are spare: "TQ" is 1232, and shifted by 4 that is 0x4D. Three carry 18 bits for
    // two bytes. One carries only 6, too few for a byte, so the text is refused.
    if (count % 4 == 2)
        out.push_back(uint8_t(bits >> 4));
    else if (count % 4 == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    } else if (count % 4 == 1)
        return std::nullopt;
    return out;
}

} // namespace

namespace PasswordCipher {

std::string encipher(const std::string& password)
{
    auto cipherText = des(Bytes(password.begin(), password.end()), true);
    return cipherText ? base64(*cipherText) : std::string();
}

std::string decipher(const std::string& stored)
{
    auto cipherText = unbase64(stored);
    auto plain = cipherText ? des(*cipherText, false) : std::nullopt;
    return plain ? std::string(plain->begin(), plain->end()) : std::string();
}

} // namespace PasswordCipher
