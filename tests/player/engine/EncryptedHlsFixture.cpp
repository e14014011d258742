/*
 * Turns a plain HLS folder into one whose first segment is AES-128 encrypted. The segments are
 * copied, the first is then overwritten with its ciphertext, the playlist text gets key lines
 * around that segment, and the key files are written beside it. The helpers signal failure with an
 * empty string or false, and the entry point gathers these into a single test failure.
 */
#include "tests/player/engine/EncryptedHlsFixture.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace lumora::test {

namespace {

const std::string kKey = "lumora-hls-key-1";
// As long as the real key, 16 bytes, so a player accepts its size and fails only when the
// decrypted data makes no sense.
const std::string kWrongKey = "lumora-hls-key-2";
// The same 16 bytes as kIvHex, raw for the cipher here and as hex for the playlist there; change
// both together.
const std::string kIv = "\x01\x23\x45\x67\x89\xab\xcd\xef\xfe\xdc\xba\x98\x76\x54\x32\x10";
const char kIvHex[] = "0x0123456789ABCDEFFEDCBA9876543210";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

std::string encrypt(const std::string& plain)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // CBC padding adds 1 to 16 bytes, so 16 spare bytes are enough: 188 bytes of input become 192.
    // The string is cut to the written length at the end.
    std::string out(plain.size() + 16, '\0');
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    int n = 0, last = 0;
    if (!cipher ||
        !EVP_EncryptInit_ex(cipher.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()),
                            reinterpret_cast<const unsigned char*>(kIv.data())) ||
        !EVP_EncryptUpdate(cipher.get(), to, &n, reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())) ||
        !EVP_EncryptFinal_ex(cipher.get(), to + n, &last))
        return {};
    out.resize(size_t(n + last));
    return out;
}

// The key line before the first segment, and no key from the second on.
std::string encryptFirstSegment(const std::string& playlist)
{
    const size_t first = playlist.find("#EXTINF");
    const size_t second = playlist.find("#EXTINF", first + 1);
    // Also covers a playlist with no segment at all: first is then npos, first + 1 wraps to 0 and
    // the second search fails as well.
    if (second == std::string::npos)
        return {};
    // A key line applies to all segments after it until the next one, so METHOD=NONE is needed to
    // keep the plain segments from being decrypted.
    return playlist.substr(0, first) + "#EXT-X-KEY:METHOD=AES-128,URI=\"tone.key\",IV=" + kIvHex + "\n" +
           playlist.substr(first, second - first) + "#EXT-X-KEY:METHOD=NONE\n" + playlist.substr(second);
}

} // namespace

bool makeEncryptedHls(const std::filesystem::path& plain, const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& entry : std::filesystem::directory_iterator(plain, error))
        if (entry.path().extension() == ".ts")
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename(), error);
    const std::string segment = encrypt(readFile(plain / "seg0.ts"));
    const std::string playlist = encryptFirstSegment(readFile(plain / "tone.m3u8"));
    // The encrypted seg0.ts has to be written after the copy loop, which put the plain one there.
    // The key is stored under two names so that a test can vary the extension alone.
    const bool made = !error && !segment.empty() && !playlist.empty() && writeFile(folder / "seg0.ts", segment) &&
                      writeFile(folder / "tone.m3u8", playlist) && writeFile(folder / "tone.key", kKey) && writeFile(folder / "tone-key.ts", kKey) &&
                      writeFile(folder / "wrong.key", kWrongKey);
    if (!made)
        ADD_FAILURE() << "could not make the encrypted HLS fixture in " << folder;
    return made;
}

} // namespace lumora::test
