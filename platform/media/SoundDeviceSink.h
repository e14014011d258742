#pragma once
#include "platform/media/AudioSink.h"

#include <cstdint>
#include <memory>

namespace lumora {

// Plays an audio queue's output on the machine's sound device (SDL2 audio). The queue's pull
// thread already paces writes at the stream's rate, so the device only ever holds a little.
class SoundDeviceSink : public AudioSink {
public:
    // A sink on the default output device, or null when the machine has none.
    static std::shared_ptr<SoundDeviceSink> openIfPresent();
    ~SoundDeviceSink() override;

    void begin(const AudioStreamBasicDescription& format) override;
    void write(const void* bytes, size_t size) override;
    // Lets what the device still holds play out, then closes it.
    void end() override;

private:
    SoundDeviceSink() = default;
    void close();

    uint32_t m_device = 0;
    uint32_t m_bytesPerSecond = 0;
};

} // namespace lumora
