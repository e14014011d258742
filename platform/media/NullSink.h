#pragma once
#include "platform/media/AudioSink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lumora {

// Drops the sound and counts it, so a test can wait for an amount of output.
class NullSink : public AudioSink {
public:
    void begin(const AudioStreamBasicDescription&) override {}
    void write(const void*, size_t size) override;
    void end() override {}

    uint64_t bytes() const;
    // Waits until at least `count` bytes were written; false when `timeout` passed first.
    bool waitForBytes(uint64_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_written;
    uint64_t m_bytes = 0;
};

} // namespace lumora
