#pragma once
#include "platform/media/AudioFile.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads an audio file back packet by packet, or in chunks of a number of seconds.
class MusicChunker {
public:
    // None when the file cannot be opened or its byte or packet count cannot be read.
    static std::unique_ptr<MusicChunker> initWithURL(const std::string& path, const std::string& fileType);
    // The reader for an extension; anything unlisted (any case of "aac" too) reads as ADTS.
    static lumora::AudioFileTypeID hintForFileExtension(const std::string& extension);
    ~MusicChunker();

    // Up to *ioPacketCount packets from `packet` (the count becomes the number read); none at or
    // past the last packet. Packets only: they go into a container whole.
    std::optional<std::vector<uint8_t>> packetData(int64_t packet, uint32_t* ioPacketCount);
    // The next `seconds` of packets, led on the first call by the file's bytes in front of its
    // audio data (non-mp3 files); none at the end. Throws AudioFileException when a read fails.
    std::optional<std::vector<uint8_t>> getNextDataChunk(double seconds);

private:
    MusicChunker() = default;
    std::vector<uint8_t> header();
    // Appends the packets read; the status of the read.
    lumora::OSStatus readPackets(int64_t packet, uint32_t* count, std::vector<uint8_t>& out);

    bool _ism4a = false;
    bool firstTime = true;
    int32_t _packetOffset = 0;
    lumora::AudioFileID audioFile = nullptr;
    uint64_t fileDataSize = 0;
    uint64_t _totalPackets = 0;
    uint32_t _maxPacketSize = 0;
    lumora::AudioStreamBasicDescription _fileDataFormat;
    uint64_t _framesPerPacket = 0;
    int64_t _totalFrames = 0;
    std::ifstream _fileHandle;
    int64_t _fileLength = 0;
    int32_t _sampleRate = 0;
    int64_t _totalReadBytes = 0;
};
