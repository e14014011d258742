/*
 * Encodes 16-bit PCM to AAC through FFmpeg. Creation opens the output file, and the client format
 * must be set before the first write. Each write turns the samples into float planes and puts them
 * in a FIFO, from which encode() takes frames of the encoder's size and hands the packets to the
 * muxer. Disposal encodes the remainder, drains the encoder and writes the trailer, so the file is
 * complete only after it.
 */
#include "platform/media/ExtAudioFile.h"

#include <cerrno>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
}

namespace lumora {

struct AudioConverterRecord {
    uint32_t quality = 0;
    uint32_t bitRate = 64000;
};

struct ExtAudioFileRecord {
    // AudioQueue-style callers get a bare pointer to this member from ExtAudioFileGetProperty, so
    // that pointer is valid only until the file is disposed.
    AudioConverterRecord converter;
    AudioStreamBasicDescription fileFormat;
    AudioStreamBasicDescription client;
    bool clientSet = false;

    AVFormatContext* output = nullptr;
    // Belongs to `output` and is freed with it.
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVPacket* packet = nullptr;
    bool encoderFailed = false;
    // Counted in frames, which matches the encoder's time base of 1 / sample rate.
    int64_t pts = 0;
    // One plane per channel, sized in openEncoder() and kept between writes to reuse the memory.
    std::vector<std::vector<float>> planes; // conversion scratch

    OSStatus openEncoder();
    OSStatus encode(int frames); // frames from the FIFO; 0 drains the encoder
};

namespace {

constexpr OSStatus kParamErr = -50;

OSStatus statusOfOpen(int error)
{
    if (error == AVERROR(EACCES) || error == AVERROR(EROFS))
        return kAudioFilePermissionsError;
    if (error == AVERROR(ENOENT))
        return kAudioFileFileNotFoundError;
    return kAudioFileUnspecifiedError;
}

} // namespace

OSStatus ExtAudioFileRecord::openEncoder()
{
    if (encoder)
        return 0;
    if (encoderFailed)
        return kAudioFileUnsupportedDataFormatError;
    encoderFailed = true;
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec || !(encoder = avcodec_alloc_context3(codec)))
        return kAudioFileUnsupportedDataFormatError;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = int(fileFormat.mSampleRate);
    av_channel_layout_default(&encoder->ch_layout, int(fileFormat.mChannelsPerFrame));
    encoder->bit_rate = converter.bitRate;
    encoder->time_base = {1, encoder->sample_rate};
    // Some containers keep the codec configuration in the file header; the encoder must know this
    // before it is opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0 || !(stream = avformat_new_stream(output, nullptr)) ||
        avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return kAudioFileUnsupportedDataFormatError;
    stream->time_base = encoder->time_base;
    if (avformat_write_header(output, nullptr) < 0)
        return kAudioFileInvalidFileError;
    fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, encoder->ch_layout.nb_channels, encoder->frame_size);
    packet = av_packet_alloc();
    if (!fifo || !packet)
        return kAudioFileUnspecifiedError;
    planes.assign(size_t(encoder->ch_layout.nb_channels), {});
    encoderFailed = false;
    return 0;
}

OSStatus ExtAudioFileRecord::encode(int frames)
{
    // Stays null for 0 frames; sending a null frame puts the encoder into draining mode, after
    // which it takes no more input.
    AVFrame* frame = nullptr;
    if (frames > 0) {
        frame = av_frame_alloc();
        if (!frame)
            return kAudioFileUnspecifiedError;
        frame->nb_samples = frames;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0 ||
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), frames) != frames) {
            av_frame_free(&frame);
            return kAudioFileUnspecifiedError;
        }
        frame->pts = pts;
        pts += frames;
    }
    const int sent = avcodec_send_frame(encoder, frame);
    // The encoder keeps its own reference to the data, so the frame is released here whether or
    // not sending succeeded.
    av_frame_free(&frame);
    if (sent < 0)
        return kAudioFileUnsupportedDataFormatError;
    // One frame in does not mean one packet out: the encoder may hold sound back at first and
    // release several packets when drained.
    while (avcodec_receive_packet(encoder, packet) >= 0) {
        // avformat_write_header may have replaced the stream's time base, so the timestamps are
        // converted from the encoder's.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0)
            return kAudioFilePositionError;
    }
    return 0;
}

OSStatus ExtAudioFileCreateWithURL(const char* path, AudioFileTypeID type, const AudioStreamBasicDescription* format,
                                   const void* channelLayout, uint32_t, ExtAudioFileRef* outFile)
{
    if (!path || !format || !outFile || channelLayout)
        return kParamErr;
    const char* muxer = type == kAudioFileAAC_ADTSType ? "adts" : type == kAudioFileM4AType ? "ipod" : nullptr;
    if (!muxer)
        return kAudioFileUnsupportedFileTypeError;
    if (format->mFormatID != kAudioFormatMPEG4AAC || format->mSampleRate <= 0 || format->mChannelsPerFrame < 1 ||
        format->mChannelsPerFrame > 8)
        return kAudioFileUnsupportedDataFormatError;
    auto* file = new ExtAudioFileRecord;
    file->fileFormat = *format;
    int error = avformat_alloc_output_context2(&file->output, nullptr, muxer, path);
    if (error >= 0)
        error = avio_open(&file->output->pb, path, AVIO_FLAG_WRITE);
    if (error < 0) {
        // Also reached when no context could be allocated; the pointer is then null, which
        // avformat_free_context accepts.
        avformat_free_context(file->output);
        delete file;
        return statusOfOpen(error);
    }
    *outFile = file;
    return 0;
}

OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, uint32_t property, uint32_t size, const void* data)
{
    if (!file || !data)
        return kParamErr;
    switch (property) {
    case kExtAudioFileProperty_ClientDataFormat: {
        if (size != sizeof(AudioStreamBasicDescription))
            return kAudioFileBadPropertySizeError;
        const auto& client = *static_cast<const AudioStreamBasicDescription*>(data);
        // Nothing here resamples or mixes channels, so the client's rate and channel count must
        // equal the file's.
        if (!isSigned16Interleaved(client) || client.mSampleRate != file->fileFormat.mSampleRate ||
            client.mChannelsPerFrame != file->fileFormat.mChannelsPerFrame)
            return kAudioFileUnsupportedDataFormatError;
        file->client = client;
        file->clientSet = true;
        return 0;
    }
    case kExtAudioFileProperty_CodecManufacturer:
    case kExtAudioFileProperty_ConverterConfig:
        return 0;
    default:
        return kAudioFileUnsupportedPropertyError;
    }
}

OSStatus ExtAudioFileGetProperty(ExtAudioFileRef file, uint32_t property, uint32_t* ioSize, void* outData)
{
    if (!file || !ioSize || !outData)
        return kParamErr;
    if (property != kExtAudioFileProperty_AudioConverter)
        return kAudioFileUnsupportedPropertyError;
    if (*ioSize != sizeof(AudioConverterRef))
        return kAudioFileBadPropertySizeError;
    *static_cast<AudioConverterRef*>(outData) = &file->converter;
    return 0;
}

OSStatus AudioConverterSetProperty(AudioConverterRef converter, uint32_t property, uint32_t size, const void* data)
{
    if (!converter || !data || size != sizeof(uint32_t))
        return kParamErr;
    const uint32_t value = *static_cast<const uint32_t*>(data);
    if (property == kAudioConverterCodecQuality)
        converter->quality = value;
    else if (property == kAudioConverterEncodeBitRate && value > 0)
        converter->bitRate = value;
    else
        return kAudioConverterErr_PropertyNotSupported;
    return 0;
}

OSStatus ExtAudioFileWrite(ExtAudioFileRef file, uint32_t frames, const AudioBufferList* data)
{
    if (!file || !data || data->mNumberBuffers < 1)
        return kParamErr;
    if (!file->clientSet)
        return kAudioFileUnsupportedDataFormatError;
    const uint32_t channels = file->client.mChannelsPerFrame;
    // Multiplied in 64 bits: 2^31 frames of 4 bytes would wrap to 0 in 32 bits and pass the size
    // check.
    if (uint64_t(frames) * file->client.mBytesPerFrame > data->mBuffers[0].mDataByteSize || !data->mBuffers[0].mData)
        return kParamErr;
    // Has to come before the conversion, because it creates the FIFO and sizes the planes used
    // below.
    if (const OSStatus status = file->openEncoder())
        return status;
    const auto* samples = static_cast<const int16_t*>(data->mBuffers[0].mData);
    std::vector<void*> planes(channels);
    for (uint32_t c = 0; c < channels; ++c) {
        auto& plane = file->planes[c];
        plane.resize(frames);
        // Splits the interleaved samples by channel and scales them to -1 up to just under 1:
        // -32768 becomes -1.0 and 16384 becomes 0.5.
        for (uint32_t f = 0; f < frames; ++f)
            plane[f] = samples[size_t(f) * channels + c] / 32768.0f;
        planes[c] = plane.data();
    }
    if (av_audio_fifo_write(file->fifo, planes.data(), int(frames)) != int(frames))
        return kAudioFileUnspecifiedError;
    // Writes may have any length, while the encoder takes fixed frames. With a frame size of 1024,
    // a write of 1500 encodes one frame and leaves 476; a second write of 1500 makes 1976, encodes
    // one more and leaves 952.
    while (av_audio_fifo_size(file->fifo) >= file->encoder->frame_size)
        if (const OSStatus status = file->encode(file->encoder->frame_size))
            return status;
    return 0;
}

// Releases everything whatever the outcome, so the handle is gone even when an error is returned.
// The status is that of the first step that failed.
OSStatus ExtAudioFileDispose(ExtAudioFileRef file)
{
    if (!file)
        return kParamErr;
    // Opens the encoder if nothing was written, so that an empty recording still gets its header
    // and trailer.
    OSStatus status = file->openEncoder();
    if (!status) {
        // What is left is shorter than a full frame; only the last frame before draining may be.
        if (const int rest = av_audio_fifo_size(file->fifo))
            status = file->encode(rest);
        if (const OSStatus drained = file->encode(0); !status)
            status = drained;
        if (av_write_trailer(file->output) < 0 && !status)
            status = kAudioFilePositionError;
    }
    // Closed before the context is freed, since avformat_free_context does not close the file that
    // avio_open opened.
    avio_closep(&file->output->pb);
    avformat_free_context(file->output);
    avcodec_free_context(&file->encoder);
    if (file->fifo)
        av_audio_fifo_free(file->fifo);
    av_packet_free(&file->packet);
    delete file;
    return status;
}

} // namespace lumora
