/*
 * Computes MD5 through OpenSSL's EVP interface, a text in one call and a file chunk by chunk, so a
 * large file is not held in memory whole. Both digests are written out by one helper, and the
 * digit table handed to it decides the case of the letters.
 */
#include "service/MD5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string hex(const unsigned char* digest, unsigned length, const char* digits)
{
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        // High half first: the byte 0x3A gives 3, then A or a.
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0xF];
    }
    return out;
}

constexpr size_t kFileChunk = 1024 * 1024;

// Fetched once: looking the digest up again on every signature costs more than the digest.
const EVP_MD* md5()
{
    static EVP_MD* digest = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return digest;
}

} // namespace

std::string MD5::MD5Hash(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, md5(), nullptr);
    return hex(digest, length, "0123456789ABCDEF");
}

std::optional<std::string> MD5::fileMD5(const std::string& path)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), md5(), nullptr) != 1)
        return std::nullopt;
    std::vector<unsigned char> chunk(kFileChunk);
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0)
        EVP_DigestUpdate(context.get(), chunk.data(), got);
    // fread returns 0 both at the end and on an error; without this check a file read in part
    // would get a digest.
    if (std::ferror(file.get()))
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return hex(digest, length, "0123456789abcdef");
}
