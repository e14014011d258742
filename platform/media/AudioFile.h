#pragma once
#include "platform/media/AudioQueue.h"
#include "platform/media/AudioStreamBasicDescription.h"

#include <cstdint>

namespace lumora {

// Reading an audio file packet by packet (FFmpeg underneath). A raw ADTS stream gives its AAC
// packets without their ADTS headers, as a container would hold them.

using AudioFileTypeID = uint32_t;
enum : AudioFileTypeID {
    kAudioFileAIFFType = fourCC("AIFF"),
    kAudioFileAIFCType = fourCC("AIFC"),
    kAudioFileWAVEType = fourCC("WAVE"),
    kAudioFileMP3Type = fourCC("MPG3"),
    kAudioFileMPEG4Type = fourCC("mp4f"),
    kAudioFileM4AType = fourCC("m4af"),
    kAudioFileCAFType = fourCC("caff"),
    kAudioFileAAC_ADTSType = fourCC("adts"),
};

enum : OSStatus {
    kAudioFileUnspecifiedError = OSStatus(fourCC("wht?")),
    kAudioFileUnsupportedFileTypeError = OSStatus(fourCC("typ?")),
    kAudioFileUnsupportedDataFormatError = OSStatus(fourCC("fmt?")),
    kAudioFileUnsupportedPropertyError = OSStatus(fourCC("pty?")),
    kAudioFileBadPropertySizeError = OSStatus(fourCC("!siz")),
    kAudioFilePermissionsError = OSStatus(fourCC("prm?")),
    kAudioFileNotOptimizedError = OSStatus(fourCC("optm")),
    kAudioFileInvalidChunkError = OSStatus(fourCC("chk?")),
    kAudioFileDoesNotAllow64BitDataSizeError = OSStatus(fourCC("off?")),
    kAudioFileInvalidPacketOffsetError = OSStatus(fourCC("pck?")),
    kAudioFileInvalidFileError = OSStatus(fourCC("dta?")),
    kAudioFileOperationNotSupportedError = OSStatus(0x6F703F3F), // 'op??'
    kAudioFileNotOpenError = -38,
    kAudioFileEndOfFileError = -39,
    kAudioFilePositionError = -40,
    kAudioFileFileNotFoundError = -43,
};

enum : uint32_t {
    kAudioFilePropertyDataFormat = fourCC("dfmt"),
    kAudioFilePropertyAudioDataByteCount = fourCC("bcnt"),
    kAudioFilePropertyAudioDataPacketCount = fourCC("pcnt"),
    kAudioFilePropertyMaximumPacketSize = fourCC("psze"),
};

enum : int8_t { kAudioFileReadPermission = 1 };

struct AudioFileRecord;
using AudioFileID = AudioFileRecord*;

// `typeHint` picks the reader; a file of another kind is refused (kAudioFileInvalidFileError).
OSStatus AudioFileOpenURL(const char* path, int8_t permissions, AudioFileTypeID typeHint, AudioFileID* outFile);
// Data format (AudioStreamBasicDescription), data byte count and packet count (uint64_t),
// maximum packet size (uint32_t); *ioSize must be the value's size.
OSStatus AudioFileGetProperty(AudioFileID file, uint32_t property, uint32_t* ioSize, void* outData);
// Copies up to *ioNumPackets packets from `startPacket` into `outBuffer` (room for that many
// packets of the maximum size); *ioNumPackets and *outNumBytes become what was copied.
OSStatus AudioFileReadPackets(AudioFileID file, bool useCache, uint32_t* outNumBytes, void* packetDescriptions,
                              int64_t startPacket, uint32_t* ioNumPackets, void* outBuffer);
OSStatus AudioFileClose(AudioFileID file);

} // namespace lumora
