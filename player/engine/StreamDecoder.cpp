/*
 * Opens an FFmpeg decoder for one audio or video stream and puts a queue of decoded frames between
 * it and the consumer. Frames enter through push and leave through pop, both under the decoder's
 * lock, and the buffer state is refreshed from the queue's level as they do. At the end of input,
 * drain empties the codec, the resampler and the second track before it sets `ended`. After a
 * seek, flush makes the same decoder usable again. Close frees everything, so by then no other
 * thread may hold the pointer.
 */
#include "player/engine/StreamDecoderPrivate.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdlib>

namespace {

// Levels counted in frames. Every row keeps some <= enough < capacity, which the comparisons in
// push rely on; where `some` equals `enough`, BUFFER_SOME is not reached.
struct Marks {
    int32_t enough, capacity, some;
};

Marks marks_for(AVMediaType type, int network, int hls_audio_only)
{
    if (type == AVMEDIA_TYPE_AUDIO) {
        // Tested before `network`, so audio-only HLS gets this deep queue whatever `network` says.
        if (hls_audio_only)
            return {1024, 1088, 8};
        return network ? Marks{32, 512, 8} : Marks{8, 128, 8};
    }
    return network ? Marks{16, 256, 4} : Marks{4, 64, 4};
}

// -1 takes the stream's own rate (within 8000..48000), channels (at most 2) and sample format.
// The consumers copy PCM as one interleaved block, so a planar format becomes its packed twin.
AudioFormat resolve_audio_format(const AVCodecContext* codec, const AudioFormat& requested)
{
    AudioFormat out = requested;
    // Only a -1 is limited: 96000 Hz with 6 channels resolves to 48000 Hz with 2, while an
    // explicit request passes unchanged.
    if (out.sample_rate == -1)
        out.sample_rate = std::clamp(codec->sample_rate, 8000, 48000);
    if (out.channels == -1)
        out.channels = std::min(codec->ch_layout.nb_channels, 2);
    if (out.sample_format == -1)
        out.sample_format = codec->sample_fmt;
    // Applies to a requested format as well; one that is already packed comes back as it is.
    out.sample_format = av_get_packed_sample_fmt(AVSampleFormat(out.sample_format));
    return out;
}

// The caller holds the lock and has just removed a frame. With marks of 16 and 256, 255 left gives
// ENOUGH, 15 gives LOW and 0 gives EMPTY or ENDED. BUFFER_SOME is set only by push, while the
// queue fills.
void update_state_after_pop(StreamDecoder* decoder)
{
    const int32_t left = slot_queue_count(decoder->frames);
    if (left == 0)
        decoder->buffer_state = decoder->ended ? BUFFER_ENDED : BUFFER_EMPTY;
    else if (left < decoder->enough)
        decoder->buffer_state = BUFFER_LOW;
    else if (left < decoder->capacity)
        decoder->buffer_state = BUFFER_ENOUGH;
}

} // namespace

AVCodecContext* stream_codec_open(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    // The codec parameters carry no time base, so it is set separately, before the codec opens.
    context->pkt_timebase = stream->time_base;
    // On failure avcodec_free_context also nulls `context`, so the return below hands back null.
    if (avcodec_open2(context, codec, nullptr) != 0)
        avcodec_free_context(&context);
    return context;
}

int64_t stream_decoder_ms(const StreamDecoder* decoder, int64_t timestamp)
{
    // With a time base of 1/90000, a timestamp of 180000 gives 2000.
    return av_rescale_q(timestamp, decoder->time_base, AVRational{1, 1000});
}

StreamDecoder* stream_decoder_open(AVFormatContext* input, int index, AudioFormat* format, int network,
                                   int hls_audio_only)
{
    if (!input || index < 0 || unsigned(index) >= input->nb_streams)
        return nullptr;
    const AVStream* stream = input->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    const bool audio = parameters->codec_type == AVMEDIA_TYPE_AUDIO;
    if (!audio && parameters->codec_type != AVMEDIA_TYPE_VIDEO)
        return nullptr;
    if (audio && !format)
        return nullptr;
    AVCodecContext* codec = stream_codec_open(stream);
    if (!codec)
        return nullptr;

    auto* decoder = new StreamDecoder;
    decoder->time_base = stream->time_base;
    decoder->codec = codec;
    decoder->picture = av_frame_alloc();
    bool ok = decoder->picture != nullptr;
    const Marks marks = marks_for(parameters->codec_type, network, audio && hls_audio_only);
    decoder->enough = marks.enough;
    decoder->capacity = marks.capacity;
    decoder->some = marks.some;
    if (ok) {
        // A video frame owns planes or an AVFrame besides its own record, so the queue needs a
        // function to release it.
        decoder->frames = audio ? slot_queue_create(marks.capacity, SLOT_RELEASE_FREE, nullptr)
                                : slot_queue_create(marks.capacity, SLOT_RELEASE_FUNCTION, stream_decoder_free_frame);
        ok = decoder->frames != nullptr;
    }
    if (!ok) {
        // Close takes the half-built record too, so the codec and picture are freed in one place.
        stream_decoder_close(decoder);
        return nullptr;
    }
    if (audio) {
        decoder->format = resolve_audio_format(decoder->codec, *format);
        *format = decoder->format;
    }
    return decoder;
}

// Under the lock that pops take as well: the state then always tells the queue's level, and a
// pop that finds the queue empty cannot miss a push still under way when the end is marked.
int32_t stream_decoder_push(StreamDecoder* decoder, DecodedFrame* frame)
{
    std::lock_guard guard(decoder->lock);
    const int32_t level = slot_queue_push_pointer(decoder->frames, frame);
    // Tested from the highest mark down. With network audio (8, 32, 512) the 8th frame gives SOME,
    // the 32nd ENOUGH and the 512th FULL. A level of 0 or less leaves the state as it was.
    if (level == decoder->capacity)
        decoder->buffer_state = BUFFER_FULL;
    else if (level >= decoder->enough)
        decoder->buffer_state = BUFFER_ENOUGH;
    else if (level >= decoder->some)
        decoder->buffer_state = BUFFER_SOME;
    else if (level > 0)
        decoder->buffer_state = BUFFER_LOW;
    return level;
}

DecodedFrame* stream_decoder_pop(StreamDecoder* decoder, int32_t* state)
{
    // Returns before `*state` is written, so callers should give it a value first.
    if (!decoder)
        return nullptr;
    std::lock_guard guard(decoder->lock);
    auto* frame = static_cast<DecodedFrame*>(slot_queue_pop_pointer(decoder->frames));
    if (frame) {
        update_state_after_pop(decoder);
        return frame;
    }
    // Covers an end marked after the last frame was popped: that pop could only leave
    // BUFFER_EMPTY.
    if (decoder->ended)
        decoder->buffer_state = BUFFER_ENDED;
    if (state)
        *state = decoder->buffer_state;
    return nullptr;
}

DecodedFrame* stream_decoder_pop_audio(StreamDecoder* decoder, int32_t* state)
{
    return stream_decoder_pop(decoder, state);
}

DecodedFrame* stream_decoder_pop_video(StreamDecoder* decoder, int32_t* state)
{
    return stream_decoder_pop(decoder, state);
}

int stream_decoder_peek_pts(StreamDecoder* decoder, int64_t* pts)
{
    if (!decoder)
        return 0;
    std::lock_guard guard(decoder->lock);
    auto* frame = static_cast<DecodedFrame*>(slot_queue_peek_pointer(decoder->frames));
    if (frame)
        *pts = frame->pts;
    return frame != nullptr;
}

void stream_decoder_flush(StreamDecoder* decoder)
{
    if (!decoder)
        return;
    // The lock is not recursive, so nothing called below may push or pop on this decoder.
    std::lock_guard guard(decoder->lock);
    slot_queue_clear(decoder->frames);
    avcodec_flush_buffers(decoder->codec);
    stream_decoder_release_converters(decoder);
    second_track_flush(decoder);
    // `ended` is not touched: after a drain, a pop from the empty queue still reports BUFFER_ENDED
    // until stream_decoder_set_eof clears it.
    decoder->buffer_state = BUFFER_EMPTY;
}

int32_t stream_decoder_state(StreamDecoder* decoder)
{
    return decoder ? decoder->buffer_state.load() : 0;
}

void stream_decoder_set_eof(StreamDecoder* decoder, int flag)
{
    if (decoder)
        decoder->ended = flag;
}

void stream_decoder_wait_key_frame(StreamDecoder* decoder)
{
    if (decoder)
        decoder->waiting_for_key_frame = 1;
}

AudioFormat stream_decoder_audio_format(StreamDecoder* decoder)
{
    return decoder ? decoder->format : AudioFormat{};
}

int stream_decoder_drain(StreamDecoder* decoder)
{
    if (!decoder)
        return 0;
    // A null packet puts the codec in drain mode; it then takes no new packets until
    // avcodec_flush_buffers.
    int ret = decoder->codec->codec_type == AVMEDIA_TYPE_AUDIO ? stream_decoder_decode_audio(decoder, nullptr)
                                                                : stream_decoder_decode_video(decoder, nullptr);
    // Comes after the codec, whose last frames may still feed the resampler.
    if (ret == 0 && decoder->pcm.resampler)
        ret = stream_decoder_drain_resampler(decoder);
    // Runs even if the main track failed, and the end is marked either way, so the consumer is not
    // left waiting for it.
    const int second = second_track_drain(decoder);
    stream_decoder_set_eof(decoder, 1);
    return ret < 0 ? ret : second;
}

void stream_decoder_free_frame(void* pointer)
{
    auto* frame = static_cast<DecodedFrame*>(pointer);
    if (!frame)
        return;
    // The planes belong to the AVFrame when there is one; otherwise each was allocated on its own.
    if (frame->picture) {
        auto* picture = static_cast<AVFrame*>(frame->picture);
        av_frame_free(&picture);
    } else {
        std::free(frame->y);
        std::free(frame->u);
        std::free(frame->v);
    }
    std::free(frame);
}

void stream_decoder_close(StreamDecoder* decoder)
{
    if (!decoder)
        return;
    {
        // The scope ends before the delete below, since destroying a locked mutex is undefined.
        std::lock_guard guard(decoder->lock);
        decoder->buffer_state = 0;
        slot_queue_destroy(decoder->frames);
        decoder->frames = nullptr;
    }
    second_track_close(decoder);
    stream_decoder_release_converters(decoder);
    av_frame_free(&decoder->picture);
    avcodec_free_context(&decoder->codec);
    delete decoder;
}

void stream_decoder_release_converters(StreamDecoder* decoder)
{
    pcm_converter_reset(&decoder->pcm);
    sws_freeContext(decoder->scaler);
    // Nulled so that a second release, such as a flush followed by close, frees nothing twice.
    decoder->scaler = nullptr;
    av_frame_free(&decoder->converted);
}
