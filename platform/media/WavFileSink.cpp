/*
 * Writes PCM into a WAV file whose header is written twice. begin() puts down a header with a data
 * size of 0 to hold the place, write() appends and counts, and end() goes back to fill in the real
 * sizes. While m_file is null, write() and end() do nothing.
 */
#include "platform/media/WavFileSink.h"

#include "platform/media/AudioStreamBasicDescription.h"

#include <cstring>

namespace lumora {

namespace {

void put16(uint8_t* p, uint16_t v)
{
    p[0] = v & 0xff;
    p[1] = v >> 8;
}

// Lowest byte first on every host, as WAV requires.
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}

constexpr size_t kHeaderSize = 44;
// RIFF sizes are 32-bit: the data chunk stops growing there rather than wrapping.
constexpr uint64_t kMaxData = 0xffffffffu - kHeaderSize;

} // namespace

WavFileSink::WavFileSink(std::string path)
    : m_path(std::move(path))
{
}

WavFileSink::~WavFileSink()
{
    end();
}

void WavFileSink::begin(const AudioStreamBasicDescription& format)
{
    // While a file is open, a further begin() changes nothing and the first format stays.
    if (m_file)
        return;
    m_file = std::fopen(m_path.c_str(), "wb");
    if (!m_file)
        return;
    m_rate = static_cast<uint32_t>(format.mSampleRate);
    m_channels = static_cast<uint16_t>(format.mChannelsPerFrame);
    m_bits = static_cast<uint16_t>(format.mBitsPerChannel);
    m_dataBytes = 0;
    writeHeader();
}

void WavFileSink::write(const void* bytes, size_t size)
{
    if (!m_file)
        return;
    size_t room = static_cast<size_t>(kMaxData - m_dataBytes);
    size_t n = size < room ? size : room;
    // Counts what was really written, so the header stays true after a short write.
    m_dataBytes += std::fwrite(bytes, 1, n, m_file);
}

void WavFileSink::end()
{
    if (!m_file)
        return;
    writeHeader();
    std::fclose(m_file);
    m_file = nullptr;
}

void WavFileSink::writeHeader()
{
    uint8_t h[kHeaderSize];
    const uint32_t data = static_cast<uint32_t>(m_dataBytes);
    const uint16_t blockAlign = static_cast<uint16_t>(m_channels * m_bits / 8);
    std::memcpy(h, "RIFF", 4);
    // Everything after the first 8 bytes. The largest data size, 4294967251, gives 4294967287 and
    // still fits.
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1); // integer PCM
    put16(h + 22, m_channels);
    put32(h + 24, m_rate);
    put32(h + 28, m_rate * blockAlign);
    put16(h + 32, blockAlign);
    put16(h + 34, m_bits);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
    long at = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, m_file);
    // In begin() the position was 0, so writing goes on at 44, right after the header.
    std::fseek(m_file, at > 0 ? at : static_cast<long>(kHeaderSize), SEEK_SET);
}

} // namespace lumora
