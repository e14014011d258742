/*
 * Loads an audio file's packets into memory with FFmpeg when it is opened, then answers property
 * queries and packet reads from that record alone. Opening maps the type hint to a demuxer, picks
 * one audio stream and copies its packets while adding up their bytes and tracking the largest.
 * The FFmpeg input is closed before the open returns, so later calls do no file access. The caller
 * owns the record until AudioFileClose deletes it, and nothing here locks it.
 */
#include "platform/media/AudioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace lumora {

struct AudioFileRecord {
    AudioStreamBasicDescription format;
    std::vector<std::vector<uint8_t>> packets;
    // Counted before ADTS headers are cut off, so for an ADTS file it can exceed the sum of the
    // stored packets.
    uint64_t dataBytes = 0;
    // Measured after the header is cut off, since callers size their read buffers by it.
    uint32_t maxPacketSize = 0;
};

namespace {

const char* demuxerFor(AudioFileTypeID type)
{
    switch (type) {
    case kAudioFileAAC_ADTSType: return "aac";
    case kAudioFileMP3Type: return "mp3";
    case kAudioFileWAVEType: return "wav";
    case kAudioFileAIFFType:
    case kAudioFileAIFCType: return "aiff";
    case kAudioFileM4AType:
    case kAudioFileMPEG4Type: return "mov";
    case kAudioFileCAFType: return "caf";
    default: return nullptr;
    }
}

// The ADTS header in front of a raw AAC packet: 7 bytes, 9 with a CRC.
size_t adtsHeaderSize(const uint8_t* p, size_t size)
{
    // The mask wants the sync bits set and the two layer bits zero, and ignores the MPEG version
    // and CRC bits: both FF F1 and FF F9 pass.
    if (size < 7 || p[0] != 0xff || (p[1] & 0xf6) != 0xf0)
        return 0;
    // The low bit set means no CRC: FF F1 gives 7, FF F0 gives 9.
    const size_t header = (p[1] & 1) ? 7 : 9;
    // A packet with nothing after its header is kept whole, so the cut neither passes its end nor
    // leaves it empty.
    return header < size ? header : 0;
}

uint32_t formatIdOf(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_AAC: return kAudioFormatMPEG4AAC;
    case AV_CODEC_ID_MP3: return kAudioFormatMPEGLayer3;
    // FFmpeg numbers its PCM codecs in one run that ends before the ADPCM ones. Another codec
    // gives format ID 0, and the file still opens.
    default: return codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT ? uint32_t(kAudioFormatLinearPCM) : 0u;
    }
}

} // namespace

OSStatus AudioFileOpenURL(const char* path, int8_t permissions, AudioFileTypeID typeHint, AudioFileID* outFile)
{
    if (!path || !outFile)
        return kAudioFileUnspecifiedError;
    if (permissions != kAudioFileReadPermission)
        return kAudioFilePermissionsError;
    const char* demuxer = demuxerFor(typeHint);
    if (!demuxer)
        return kAudioFileUnsupportedFileTypeError;
    AVFormatContext* input = nullptr;
    // On failure FFmpeg frees the context itself, so the early return has nothing to close.
    const int opened = avformat_open_input(&input, path, av_find_input_format(demuxer), nullptr);
    if (opened < 0)
        return opened == AVERROR(ENOENT) ? kAudioFileFileNotFoundError
             : opened == AVERROR(EACCES) ? kAudioFilePermissionsError
                                         : kAudioFileInvalidFileError;
    OSStatus status = kAudioFileInvalidFileError;
    // A failed probe and a file without an audio stream both give a negative index, which leaves
    // the status at invalid file.
    const int stream = avformat_find_stream_info(input, nullptr) >= 0
                           ? av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                           : -1;
    if (stream >= 0) {
        auto* file = new AudioFileRecord;
        const AVCodecParameters* par = input->streams[stream]->codecpar;
        file->format.mSampleRate = par->sample_rate;
        file->format.mFormatID = formatIdOf(par->codec_id);
        file->format.mChannelsPerFrame = uint32_t(std::max(0, par->ch_layout.nb_channels));
        file->format.mFramesPerPacket = uint32_t(std::max(0, par->frame_size));
        file->format.mBitsPerChannel = uint32_t(std::max(0, par->bits_per_coded_sample));
        AVPacket* packet = av_packet_alloc();
        // The end of the file and a read error both end the loop; the packets read until then are
        // kept.
        while (packet && av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == stream) {
                const bool adts = typeHint == kAudioFileAAC_ADTSType;
                const size_t skip = adts ? adtsHeaderSize(packet->data, size_t(packet->size)) : 0;
                file->dataBytes += uint64_t(packet->size);
                file->packets.emplace_back(packet->data + skip, packet->data + packet->size);
                file->maxPacketSize = std::max<uint32_t>(file->maxPacketSize, uint32_t(packet->size - skip));
            }
            // Packets of other streams are released too, since each read hands out a new
            // reference.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // 1024 frames is the usual AAC packet length, filled in when FFmpeg reports no frame size.
        if (file->format.mFramesPerPacket == 0 && file->format.mFormatID == kAudioFormatMPEG4AAC)
            file->format.mFramesPerPacket = 1024;
        *outFile = file;
        status = 0;
    }
    avformat_close_input(&input);
    return status;
}

OSStatus AudioFileGetProperty(AudioFileID file, uint32_t property, uint32_t* ioSize, void* outData)
{
    if (!file)
        return kAudioFileNotOpenError;
    if (!ioSize || !outData)
        return kAudioFileUnspecifiedError;
    auto put = [&](const auto& value) -> OSStatus {
        if (*ioSize != sizeof(value))
            return kAudioFileBadPropertySizeError;
        std::memcpy(outData, &value, sizeof(value));
        return 0;
    };
    switch (property) {
    case kAudioFilePropertyDataFormat: return put(file->format);
    case kAudioFilePropertyAudioDataByteCount: return put(file->dataBytes);
    // The cast fixes the value at 8 bytes, which *ioSize must match exactly, whatever the width of
    // size_t.
    case kAudioFilePropertyAudioDataPacketCount: return put(uint64_t(file->packets.size()));
    case kAudioFilePropertyMaximumPacketSize: return put(file->maxPacketSize);
    default: return kAudioFileUnsupportedPropertyError;
    }
}

OSStatus AudioFileReadPackets(AudioFileID file, bool, uint32_t* outNumBytes, void*, int64_t startPacket,
                              uint32_t* ioNumPackets, void* outBuffer)
{
    if (!file)
        return kAudioFileNotOpenError;
    if (!outNumBytes || !ioNumPackets || !outBuffer)
        return kAudioFileUnspecifiedError;
    // A start equal to the packet count is allowed and reads nothing. With 10 packets, asking for
    // 4 from 8 gives 2, and from 10 gives 0 with success.
    if (startPacket < 0 || uint64_t(startPacket) > file->packets.size())
        return kAudioFileInvalidPacketOffsetError;
    const size_t count = std::min<size_t>(*ioNumPackets, file->packets.size() - size_t(startPacket));
    auto* out = static_cast<uint8_t*>(outBuffer);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        // Packets are laid end to end and only their total size is reported; a caller that needs
        // single lengths can read one packet at a time.
        const auto& packet = file->packets[size_t(startPacket) + i];
        std::memcpy(out + bytes, packet.data(), packet.size());
        bytes += packet.size();
    }
    *ioNumPackets = uint32_t(count);
    *outNumBytes = uint32_t(bytes);
    return 0;
}

OSStatus AudioFileClose(AudioFileID file)
{
    if (!file)
        return kAudioFileNotOpenError;
    delete file;
    return 0;
}

} // namespace lumora
