/*
 * Turns an encrypted byte stream into a readable plain one. Opening checks the key and IV and
 * wraps the state in a new AVIOContext. A read through that context lands in decrypting_read,
 * which serves bytes from `out` and has refill decrypt the next chunk once they are used up. There
 * is no lock, so one thread at a time may read, and close needs the context that open returned.
 */
#include "player/engine/DecryptingInput.h"

#include "player/engine/MediaSourcePrivate.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlock = 16;
constexpr int kChunk = 16384;

struct DecryptingInput {
    AVIOContext* encrypted = nullptr;
    EVP_CIPHER_CTX* cipher = nullptr;
    std::array<uint8_t, kChunk> in{};
    // A decrypt update may write up to its input length plus one block, so 16384 bytes in need
    // room for 16400.
    std::vector<uint8_t> out = std::vector<uint8_t>(kChunk + kBlock);
    int out_from = 0;
    int out_to = 0;
    int end = 0; // once nonzero: AVERROR_EOF, or the error every later read gets
};

bool parse_hex(const char* text, uint8_t (&bytes)[kBlock])
{
    if (!text || std::strlen(text) != 2 * kBlock)
        return false;
    for (int i = 0; i < kBlock; ++i) {
        char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        bytes[i] = uint8_t(std::strtoul(pair, nullptr, 16));
    }
    return true;
}

// Decrypts the next chunk into `out`. The cipher keeps the last block back until the end,
// where the padding is checked and stripped.
void refill(DecryptingInput* d)
{
    int produced = 0;
    const int n = avio_read(d->encrypted, d->in.data(), kChunk);
    if (n > 0) {
        if (!EVP_DecryptUpdate(d->cipher, d->out.data(), &produced, d->in.data(), n))
            d->end = AVERROR_INVALIDDATA;
    } else if (n == 0 || n == AVERROR_EOF) {
        // An encrypted stream with no bytes at all also fails here, because padding needs at least
        // one whole block.
        d->end = EVP_DecryptFinal_ex(d->cipher, d->out.data(), &produced) ? AVERROR_EOF : AVERROR_INVALIDDATA;
    } else {
        d->end = n; // the encrypted stream's own failure: an abort or the network
        return;
    }
    // Bytes from the final block are still served before the end is reported; bad data leaves the
    // range empty, so the error comes at once.
    d->out_from = 0;
    d->out_to = d->end == AVERROR_INVALIDDATA ? 0 : produced;
}

int decrypting_read(void* opaque, uint8_t* buffer, int size)
{
    auto* d = static_cast<DecryptingInput*>(opaque);
    // A loop, because a refill can succeed without output: a first read of only 16 bytes is held
    // back whole.
    while (d->out_from == d->out_to) {
        if (d->end)
            return d->end;
        refill(d);
    }
    const int n = std::min(size, d->out_to - d->out_from);
    std::memcpy(buffer, d->out.data() + d->out_from, size_t(n));
    d->out_from += n;
    return n;
}

} // namespace

AVIOContext* decrypting_input_open(AVIOContext* encrypted, const char* key_hex, const char* iv_hex)
{
    uint8_t key[kBlock];
    uint8_t iv[kBlock];
    if (!encrypted || !parse_hex(key_hex, key) || !parse_hex(iv_hex, iv))
        return nullptr;
    auto* d = new DecryptingInput{encrypted, EVP_CIPHER_CTX_new()};
    AVIOContext* io = d->cipher ? media_source_new_io(d, decrypting_read, nullptr) : nullptr;
    // One path cleans up after all three failures, since both free calls accept null.
    if (!io || !EVP_DecryptInit_ex(d->cipher, EVP_aes_128_cbc(), nullptr, key, iv)) {
        media_source_free_io(&io);
        EVP_CIPHER_CTX_free(d->cipher);
        delete d;
        return nullptr;
    }
    return io;
}

void decrypting_input_close(AVIOContext* io)
{
    if (!io)
        return;
    // Fetched first, because freeing the context loses the only pointer to the state.
    auto* d = static_cast<DecryptingInput*>(io->opaque);
    media_source_free_io(&io);
    EVP_CIPHER_CTX_free(d->cipher);
    delete d;
}
