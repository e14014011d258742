#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::test {

// Interleaved 16-bit stereo of a sine at `hz`.
std::vector<int16_t> stereoTone(double hz, double seconds, int rate, int16_t amplitude = 12000);
void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels);

// A voice input's tap that keeps every sample it is given.
struct TapLog {
    std::mutex mutex;
    std::vector<int16_t> samples;
    static int32_t tap(void* user, const void* samples, int32_t bytes);
};

struct DecodedStream {
    int rate = 0;
    int channels = 0;
    std::string codec;
    std::vector<float> left; // channel 0
    double seconds() const { return rate ? double(left.size()) / rate : 0; }
};
// Every audio stream of a file, decoded; empty when it cannot be read.
std::vector<DecodedStream> decodeFile(const std::string& path);
// The amplitude (full scale 1) of the `hz` component of channel 0 between two times.
double toneAmplitude(const DecodedStream& stream, double hz, double fromSeconds, double toSeconds);
// The tone's frequency by counting zero crossings, skipping the encoder's lead-in.
double dominantHz(const DecodedStream& stream);

} // namespace lumora::test
