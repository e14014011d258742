/*
 * Reads an audio file through two handles: the AudioFile API delivers packets, and a plain stream
 * fetches the raw bytes in front of them. initWithURL gathers sizes, packet count and format once,
 * and the later reads depend on those values. packetData is random access and leaves the position
 * alone, while getNextDataChunk moves _packetOffset forward until the packets run out. Both go
 * through readPackets.
 */
#include "player/recording/MusicChunker.h"

#include "player/recording/AudioFileRaise.h"

#include <algorithm>

using namespace lumora;

std::unique_ptr<MusicChunker> MusicChunker::initWithURL(const std::string& path, const std::string& fileType)
{
    std::unique_ptr<MusicChunker> chunker(new MusicChunker);
    // True for every type but "mp3", plain AAC included; it decides whether the first chunk is led
    // by the header bytes.
    chunker->_ism4a = fileType != "mp3";
    // A non-zero status means failure. Returning drops the chunker, whose destructor closes a file
    // that was already opened.
    if (AudioFileOpenURL(path.c_str(), kAudioFileReadPermission, hintForFileExtension(fileType), &chunker->audioFile))
        return nullptr;
    uint32_t size = sizeof(chunker->fileDataSize);
    if (AudioFileGetProperty(chunker->audioFile, kAudioFilePropertyAudioDataByteCount, &size, &chunker->fileDataSize))
        return nullptr;
    size = sizeof(chunker->_totalPackets);
    if (AudioFileGetProperty(chunker->audioFile, kAudioFilePropertyAudioDataPacketCount, &size, &chunker->_totalPackets))
        return nullptr;
    size = sizeof(chunker->_maxPacketSize);
    AudioFileGetProperty(chunker->audioFile, kAudioFilePropertyMaximumPacketSize, &size, &chunker->_maxPacketSize);
    size = sizeof(chunker->_fileDataFormat);
    AudioFileGetProperty(chunker->audioFile, kAudioFilePropertyDataFormat, &size, &chunker->_fileDataFormat);
    chunker->_framesPerPacket = chunker->_fileDataFormat.mFramesPerPacket;
    chunker->_totalFrames = int64_t(chunker->_framesPerPacket * chunker->_totalPackets);
    // Opened at the end so that tellg gives the file's length; header() seeks back to the start.
    chunker->_fileHandle.open(path, std::ios::binary | std::ios::ate);
    chunker->_fileLength = chunker->_fileHandle ? int64_t(chunker->_fileHandle.tellg()) : 0;
    chunker->_sampleRate = int32_t(chunker->_fileDataFormat.mSampleRate);
    return chunker;
}

AudioFileTypeID MusicChunker::hintForFileExtension(const std::string& extension)
{
    if (extension == "mp3")
        return kAudioFileMP3Type;
    if (extension == "wav")
        return kAudioFileWAVEType;
    if (extension == "aifc")
        return kAudioFileAIFCType;
    if (extension == "aiff")
        return kAudioFileAIFFType;
    if (extension == "m4a")
        return kAudioFileM4AType;
    if (extension == "mp4")
        return kAudioFileMPEG4Type;
    if (extension == "caf")
        return kAudioFileCAFType;
    return kAudioFileAAC_ADTSType;
}

MusicChunker::~MusicChunker()
{
    if (audioFile)
        AudioFileClose(audioFile);
}

std::vector<uint8_t> MusicChunker::header()
{
    std::vector<uint8_t> bytes;
    // A 1,000,000-byte file with 960,000 bytes of audio data yields its first 40,000 bytes. A
    // stream that failed to open has length 0 and so yields nothing.
    const int64_t length = _fileLength - int64_t(fileDataSize);
    if (length <= 0 || !_fileHandle)
        return bytes;
    bytes.resize(size_t(length));
    _fileHandle.clear();
    _fileHandle.seekg(0);
    _fileHandle.read(reinterpret_cast<char*>(bytes.data()), length);
    bytes.resize(size_t(_fileHandle.gcount()));
    return bytes;
}

OSStatus MusicChunker::readPackets(int64_t packet, uint32_t* count, std::vector<uint8_t>& out)
{
    const size_t at = out.size();
    // Makes room for the largest possible packets, then trims to what arrived. With 100 bytes
    // already in `out`, 10 packets of at most 400 bytes grow it to 4100; if 3500 are read, 3600
    // remain. A failed read restores the 100.
    out.resize(at + size_t(*count) * _maxPacketSize);
    uint32_t bytes = 0;
    const OSStatus status = AudioFileReadPackets(audioFile, false, &bytes, nullptr, packet, count, out.data() + at);
    out.resize(at + (status ? 0 : bytes));
    return status;
}

std::optional<std::vector<uint8_t>> MusicChunker::packetData(int64_t packet, uint32_t* ioPacketCount)
{
    if (!ioPacketCount || packet < 0 || uint64_t(packet) >= _totalPackets)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    // The status is dropped: a failed read gives an empty vector, which record_files_save_packets
    // takes as the end.
    readPackets(packet, ioPacketCount, bytes);
    return bytes;
}

std::optional<std::vector<uint8_t>> MusicChunker::getNextDataChunk(double seconds)
{
    if (uint64_t(_packetOffset) >= _totalPackets || _framesPerPacket == 0)
        return std::nullopt;
    // One second at 44100 Hz with 1024 frames a packet is 43.07, cut to 43 packets.
    const double wanted = seconds * _sampleRate / double(_framesPerPacket);
    // At least one packet, so that a reader asking for very little still reaches the end.
    uint32_t count = uint32_t(std::clamp<double>(wanted, 1, double(_totalPackets)));
    std::vector<uint8_t> bytes;
    if (firstTime && _ism4a)
        bytes = header();
    firstTime = false;
    const OSStatus status = readPackets(_packetOffset, &count, bytes);
    // Moves on by the count readPackets reported, capped at the total so that the end test above
    // holds.
    _packetOffset = int32_t(std::min<uint64_t>(uint64_t(_packetOffset) + count, _totalPackets));
    audio_file_raise(status);
    _totalReadBytes += int64_t(bytes.size());
    return bytes;
}
