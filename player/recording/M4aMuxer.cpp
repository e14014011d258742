/*
 * Sets up an FFmpeg output whose streams are described by AAC encoders that are opened but given
 * no audio here. PCM blocks are passed on to the record files, which do the encoding; the finished
 * AAC packets come back later through m4a_muxer_write_packet. The encoder contexts supply the
 * frame size, channel count and time base that both paths rely on. Packets are accepted only after
 * the header is written, and m4a_muxer_destroy completes the output with the trailer.
 */
#include "player/recording/M4aMuxer.h"

#include "platform/foundation/Log.h"
#include "player/recording/RecordFiles.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Arrays are indexed by stream number, and entries from stream_count on stay null.
// m4a_muxer_destroy copes with a partly filled struct, which is what lets creation stop at any
// step.
struct M4aMuxer {
    AVFormatContext* format = nullptr;
    const AVOutputFormat* output_format = nullptr;
    AVCodecContext* codec_context[2] = {};
    const AVCodec* codec[2] = {};
    AVStream* stream[2] = {};
    int32_t stream_count = 0;
    // The next timestamp of each stream, in samples, because the encoder time base is
    // 1/sample_rate.
    int64_t next_pts[2] = {};
    bool header_written = false;
};

namespace {

// The outputs the engine's FFmpeg carries (none: chosen by the path's extension among them).
bool provided(const char* muxer_name)
{
    return !muxer_name || std::strcmp(muxer_name, "ipod") == 0 || std::strcmp(muxer_name, "flv") == 0;
}

} // namespace

M4aMuxer* m4a_muxer_create(const char* path, const char* muxer_name, int32_t streams, int32_t sample_rate,
                           int32_t channels, int32_t faststart)
{
    if (!path || streams < 1 || streams > 2 || sample_rate <= 0 || channels < 1 || !provided(muxer_name))
        return nullptr;
    auto* muxer = new M4aMuxer;
    muxer->stream_count = streams;
    // header_written is still false wherever this is used, so the cleanup writes no trailer.
    auto give_up = [&] {
        m4a_muxer_destroy(muxer);
        return nullptr;
    };
    if (avformat_alloc_output_context2(&muxer->format, nullptr, muxer_name, path) < 0 || !muxer->format)
        return give_up();
    muxer->output_format = muxer->format->oformat;
    for (int i = 0; i < streams; ++i) {
        muxer->codec[i] = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!muxer->codec[i] || !(muxer->stream[i] = avformat_new_stream(muxer->format, nullptr)))
            return give_up();
        muxer->stream[i]->id = int(muxer->format->nb_streams) - 1;
        AVCodecContext* context = muxer->codec_context[i] = avcodec_alloc_context3(muxer->codec[i]);
        if (!context)
            return give_up();
        // The native encoder takes planar float; the packets it describes are the same AAC-LC.
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&context->ch_layout, channels);
        context->bit_rate = 64000;
        context->sample_rate = sample_rate;
        context->time_base = {1, sample_rate};
        // Has to be set before avcodec_open2, which then puts the AAC configuration into
        // extradata; avcodec_parameters_from_context copies it to the stream for the container's
        // header.
        if (muxer->output_format->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, muxer->codec[i], nullptr) < 0 ||
            avcodec_parameters_from_context(muxer->stream[i]->codecpar, context) < 0)
            return give_up();
        // Only a request: avformat_write_header may replace it, which is why
        // m4a_muxer_write_packet rescales each timestamp.
        muxer->stream[i]->time_base = context->time_base;
    }
    av_dump_format(muxer->format, 0, path, 1);
    if (!(muxer->output_format->flags & AVFMT_NOFILE) && avio_open(&muxer->format->pb, path, AVIO_FLAG_WRITE) < 0)
        return give_up();
    AVDictionary* options = nullptr;
    if (faststart && muxer_name && std::strcmp(muxer_name, "ipod") == 0)
        av_dict_set(&options, "movflags", "faststart", 0);
    const int written = avformat_write_header(muxer->format, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (written < 0)
        return give_up();
    muxer->header_written = true;
    // Opened last, so a failed creation neither replaces the previous record files nor becomes the
    // current muxer.
    aac_file_open_music(muxer, sample_rate, channels);
    aac_file_open_voice(muxer, sample_rate, channels);
    return muxer;
}

int32_t m4a_muxer_frame_bytes(M4aMuxer* muxer)
{
    if (!muxer || !muxer->codec_context[0])
        return 0;
    const AVCodecContext* context = muxer->codec_context[0];
    // Asks for interleaved 16-bit samples, not the encoder's planar float, since callers hand over
    // PCM in that form. With 1024 samples a frame, stereo gives 1024 * 2 * 2 = 4096 bytes and mono
    // 2048.
    const int bytes =
        av_samples_get_buffer_size(nullptr, context->ch_layout.nb_channels, context->frame_size, AV_SAMPLE_FMT_S16, 0);
    return bytes > 0 ? bytes : 0;
}

int32_t m4a_muxer_write_packet(M4aMuxer* muxer, const uint8_t* bytes, int32_t length, int32_t stream)
{
    if (!muxer || !muxer->header_written || !bytes || length <= 0 || stream < 0 || stream >= muxer->stream_count)
        return -1;
    AVPacket* packet = av_packet_alloc();
    if (!packet || av_new_packet(packet, length) < 0) {
        av_packet_free(&packet);
        return -1;
    }
    std::memcpy(packet->data, bytes, size_t(length));
    const AVCodecContext* context = muxer->codec_context[stream];
    packet->stream_index = stream;
    // AAC packets are not reordered, so decoding and presentation times are equal. Each call
    // counts as one encoder frame, so `bytes` must hold exactly one packet.
    packet->pts = packet->dts = muxer->next_pts[stream];
    packet->duration = context->frame_size;
    muxer->next_pts[stream] += context->frame_size;
    // With FLV's millisecond time base at 44100 Hz, the second packet's pts of 1024 becomes 23.
    av_packet_rescale_ts(packet, context->time_base, muxer->stream[stream]->time_base);
    const int result = av_interleaved_write_frame(muxer->format, packet);
    // The write has already taken over the data; this frees the emptied packet struct.
    av_packet_free(&packet);
    return result < 0 ? -1 : 0;
}

int32_t m4a_muxer_write_music_packet(M4aMuxer* muxer, const uint8_t* bytes, int32_t length)
{
    return m4a_muxer_write_packet(muxer, bytes, length, 0);
}

int32_t m4a_muxer_write_voice_packet(M4aMuxer* muxer, const uint8_t* bytes, int32_t length)
{
    return m4a_muxer_write_packet(muxer, bytes, length, 1);
}

int32_t m4a_muxer_write_music_pcm(M4aMuxer* muxer, const int16_t* block, int32_t)
{
    if (!muxer || !muxer->codec_context[0])
        return -1;
    const AVCodecContext* context = muxer->codec_context[0];
    const int32_t channels = context->ch_layout.nb_channels;
    // `block` must hold m4a_muxer_frame_bytes bytes, as the length is taken from the encoder and
    // not from the caller.
    return aac_file_write_music(context->frame_size, channels, block, m4a_muxer_frame_bytes(muxer));
}

int32_t m4a_muxer_write_voice_pcm(M4aMuxer* muxer, const int16_t* block)
{
    // A one-stream muxer has no voice encoder, so the block is measured by stream 0's; it still
    // goes to the voice file.
    const int index = muxer && muxer->codec_context[1] ? 1 : 0;
    if (!muxer || !muxer->codec_context[index])
        return -1;
    const AVCodecContext* context = muxer->codec_context[index];
    const int32_t channels = context->ch_layout.nb_channels;
    return aac_file_write_voice(context->frame_size, channels, block, m4a_muxer_frame_bytes(muxer));
}

void m4a_muxer_destroy(M4aMuxer* muxer)
{
    if (!muxer)
        return;
    // Drops the record files' pointer first, so that they do not keep one to a freed muxer.
    record_files_forget_muxer(muxer);
    // Goes through format->pb, so it must come before avio_closep.
    if (muxer->header_written)
        av_write_trailer(muxer->format);
    for (AVCodecContext*& context : muxer->codec_context)
        avcodec_free_context(&context);
    if (muxer->format && muxer->output_format && !(muxer->output_format->flags & AVFMT_NOFILE))
        avio_closep(&muxer->format->pb);
    avformat_free_context(muxer->format);
    delete muxer;
}
