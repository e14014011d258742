/*
 * Loads a 16-bit PCM WAV file into memory when constructed and then hands out its frames in order,
 * fitted to the reader's channel count. A file that fails the checks leaves no samples loaded. The
 * mutex guards the read position, which read() moves and waitUntilDrained() watches.
 */
#include "platform/media/WavFileSource.h"

#include "platform/media/AudioStreamBasicDescription.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace lumora {

namespace {

uint32_t le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

WavFileSource::WavFileSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and stops here too.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) || std::memcmp(file.data() + 8, "WAVE", 4))
        return;
    uint32_t channels = 0;
    uint16_t format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint8_t* chunk = file.data() + at;
        // A size that runs past the end is cut to what is there: in a 1000-byte file, a chunk at
        // 36 has at most 956 bytes.
        const size_t size = std::min<size_t>(le32(chunk + 4), file.size() - at - 8);
        if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            bits = le16(chunk + 22);
        } else if (!std::memcmp(chunk, "data", 4) && format == 1 && bits == 16 && channels > 0) {
            m_samples.resize(size / 2);
            for (size_t i = 0; i < m_samples.size(); ++i)
                m_samples[i] = int16_t(le16(chunk + 8 + 2 * i));
            m_channels = channels;
            return;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
}

size_t WavFileSource::read(void* bytes, size_t size, const AudioStreamBasicDescription& format)
{
    if (!valid() || !isSigned16Interleaved(format))
        return 0;
    const uint32_t channels = format.mChannelsPerFrame;
    auto* out = static_cast<int16_t*>(bytes);
    std::lock_guard lock(m_mutex);
    const size_t total = m_samples.size() / m_channels;
    // Whole frames only: 1023 bytes of stereo hold 255.
    const size_t frames = std::min(size / (2 * channels), total - m_frame);
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* in = &m_samples[(m_frame + f) * m_channels];
        // Missing channels repeat the last one, so mono fills both sides of stereo; surplus ones
        // are dropped.
        for (uint32_t c = 0; c < channels; ++c)
            out[f * channels + c] = in[std::min(c, m_channels - 1)];
    }
    m_frame += frames;
    if (m_frame == total)
        m_drained.notify_all();
    return frames * 2 * channels;
}

bool WavFileSource::waitUntilDrained(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // A source that is not valid counts as drained, so nobody waits out the timeout for it.
    return m_drained.wait_for(lock, timeout, [&] { return !valid() || m_frame >= m_samples.size() / m_channels; });
}

} // namespace lumora
