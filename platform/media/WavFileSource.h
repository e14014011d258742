#pragma once
#include "platform/media/AudioSource.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lumora {

// A microphone that says what a 16-bit PCM WAV file holds, once, then runs dry. The file's
// channels are fitted to the reader's (the last channel repeats, extra ones are dropped); its
// rate is taken as the reader's.
class WavFileSource : public AudioSource {
public:
    explicit WavFileSource(const std::string& path);

    bool valid() const { return m_channels > 0; }
    size_t read(void* bytes, size_t size, const AudioStreamBasicDescription& format) override;
    // Waits until every frame was read; false when `timeout` passed first.
    bool waitUntilDrained(std::chrono::milliseconds timeout) const;

private:
    std::vector<int16_t> m_samples;
    uint32_t m_channels = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_drained;
    size_t m_frame = 0;
};

} // namespace lumora
