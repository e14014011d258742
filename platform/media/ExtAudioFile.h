#pragma once
#include "platform/media/AudioFile.h"

#include <cstdint>

namespace lumora {

// Writing AAC audio files from 16-bit PCM (FFmpeg's native "aac" encoder underneath): raw ADTS
// (kAudioFileAAC_ADTSType) or an MPEG-4 audio file (kAudioFileM4AType). The file is created and
// emptied at once; the encoder opens with the first write, taking the converter's bit rate set
// by then; disposing encodes what is left and completes the file.

struct ExtAudioFileRecord;
using ExtAudioFileRef = ExtAudioFileRecord*;
struct AudioConverterRecord;
using AudioConverterRef = AudioConverterRecord*;

enum : uint32_t { kAudioFileFlags_EraseFile = 1 };

enum : uint32_t {
    kExtAudioFileProperty_ClientDataFormat = fourCC("cfmt"),
    kExtAudioFileProperty_CodecManufacturer = fourCC("cman"),
    kExtAudioFileProperty_AudioConverter = fourCC("acnv"),
    kExtAudioFileProperty_ConverterConfig = fourCC("acfg"),
    kAudioConverterCodecQuality = fourCC("cdqu"),
    kAudioConverterEncodeBitRate = fourCC("brat"),
    kAppleSoftwareAudioCodecManufacturer = fourCC("appl"),
};

enum : OSStatus { kAudioConverterErr_PropertyNotSupported = OSStatus(fourCC("prop")) };

// `format` is the file's: AAC with its rate and channels. `channelLayout` must be none.
OSStatus ExtAudioFileCreateWithURL(const char* path, AudioFileTypeID type, const AudioStreamBasicDescription* format,
                                   const void* channelLayout, uint32_t flags, ExtAudioFileRef* outFile);
// Client data format (signed 16-bit interleaved PCM at the file's rate and channels), codec
// manufacturer (uint32_t), converter configuration (accepted, nothing to apply).
OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, uint32_t property, uint32_t size, const void* data);
// The file's audio converter (AudioConverterRef).
OSStatus ExtAudioFileGetProperty(ExtAudioFileRef file, uint32_t property, uint32_t* ioSize, void* outData);
// Codec quality (uint32_t, kept for the caller's shape: the encoder has no such knob) and
// encode bit rate (uint32_t, bits per second).
OSStatus AudioConverterSetProperty(AudioConverterRef converter, uint32_t property, uint32_t size, const void* data);
// `frames` frames of the client format from the list's first buffer.
OSStatus ExtAudioFileWrite(ExtAudioFileRef file, uint32_t frames, const AudioBufferList* data);
OSStatus ExtAudioFileDispose(ExtAudioFileRef file);

} // namespace lumora
