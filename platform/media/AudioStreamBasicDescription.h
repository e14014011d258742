#pragma once
#include "platform/media/FourCharCode.h"

#include <cstdint>

namespace lumora {

// A stream's format, as the audio queues, the RemoteIO unit, the audio files and the sinks
// describe it.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
};

enum : uint32_t {
    kAudioFormatLinearPCM = fourCC("lpcm"),
    kAudioFormatMPEG4AAC = fourCC("aac "),
    kAudioFormatMPEGLayer3 = fourCC(".mp3"),
};

enum : uint32_t {
    kAudioFormatFlagIsFloat = 1,
    kAudioFormatFlagIsSignedInteger = 4,
    kAudioFormatFlagIsPacked = 8,
};

// Interleaved signed 16-bit PCM: the only sample layout the stand-ins capture and encode.
inline bool isSigned16Interleaved(const AudioStreamBasicDescription& f)
{
    return f.mFormatID == kAudioFormatLinearPCM && (f.mFormatFlags & kAudioFormatFlagIsSignedInteger) &&
           !(f.mFormatFlags & kAudioFormatFlagIsFloat) && f.mBitsPerChannel == 16 && f.mChannelsPerFrame > 0 &&
           f.mBytesPerFrame == 2 * f.mChannelsPerFrame && f.mSampleRate > 0;
}

// Interleaved signed 16-bit PCM at `rate` with `channels` channels, one frame per packet.
constexpr AudioStreamBasicDescription signed16Format(double rate, uint32_t channels)
{
    return {rate, kAudioFormatLinearPCM, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked,
            2 * channels, 1, 2 * channels, channels, 16};
}

struct AudioBuffer {
    uint32_t mNumberChannels = 0;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

struct AudioBufferList {
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[1];
};

struct AudioTimeStamp {
    double mSampleTime = 0;
};

} // namespace lumora
