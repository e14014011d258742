#pragma once
#include "platform/media/AudioSink.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace lumora {

// Writes what one queue plays into a RIFF/WAVE file. The sizes in the header are filled in at
// end(), so the file is complete once the queue is disposed; a later queue starts it anew.
class WavFileSink : public AudioSink {
public:
    explicit WavFileSink(std::string path);
    ~WavFileSink() override;

    void begin(const AudioStreamBasicDescription& format) override;
    void write(const void* bytes, size_t size) override;
    void end() override;

    const std::string& path() const { return m_path; }

private:
    void writeHeader();

    std::string m_path;
    FILE* m_file = nullptr;
    uint32_t m_rate = 0;
    uint16_t m_channels = 0;
    uint16_t m_bits = 0;
    uint64_t m_dataBytes = 0;
};

} // namespace lumora
