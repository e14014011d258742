// Any bytes a stream or a file may hold, read as media and decoded the way the player does:
// the first audio stream with a second audio track mixed in, and a video stream. Frames may be
// dropped; nothing may crash, leak or read outside a buffer.
#include "player/engine/Demuxer.h"
#include "player/engine/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The fuzz input and the read position in it. Both callbacks keep `at` within 0 to `size`, so
// `size - at` cannot wrap.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// Gives FFmpeg at most what is left, so a read may be short. The end is reported as AVERROR_EOF,
// since FFmpeg does not take 0 bytes as an end.
int readBytes(void* opaque, uint8_t* buffer, int size)
{
    auto* bytes = static_cast<Bytes*>(opaque);
    const size_t n = std::min(size_t(size), bytes->size - bytes->at);
    if (n == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, bytes->data + bytes->at, n);
    bytes->at += n;
    return int(n);
}

int64_t seekBytes(void* opaque, int64_t offset, int whence)
{
    auto* bytes = static_cast<Bytes*>(opaque);
    // FFmpeg asks for the length this way; the position must not move.
    if (whence == AVSEEK_SIZE)
        return int64_t(bytes->size);
    const int64_t base = whence == SEEK_CUR ? int64_t(bytes->at) : whence == SEEK_END ? int64_t(bytes->size) : 0;
    const int64_t target = base + offset;
    // The end itself is a valid target: with 100 bytes, SEEK_END and offset 0 give 100, and the
    // next read reports the end. A refused seek leaves `at` unchanged.
    if (target < 0 || target > int64_t(bytes->size))
        return -1;
    bytes->at = size_t(target);
    return target;
}

// Takes frames until none is ready and frees each, since a popped frame belongs to the caller.
// decode() passes null here for a stream that has no decoder.
void popAll(StreamDecoder* decoder)
{
    int32_t state = 0;
    while (DecodedFrame* frame = stream_decoder_pop(decoder, &state))
        stream_decoder_free_frame(frame);
}

void decode(AVFormatContext* input)
{
    int main = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // `main` is passed by address and may be changed, so the sound decoder is opened only after
    // this.
    const int second = demuxer_pick_audio_streams(input, &main);
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AudioFormat format{-1, -1, 1, 0};
    StreamDecoder* sound = main >= 0 ? stream_decoder_open(input, main, &format, 0, 0) : nullptr;
    if (sound && second >= 0)
        stream_decoder_open_second(sound, input, second);
    StreamDecoder* pictures = video >= 0 ? stream_decoder_open(input, video, nullptr, 0, 0) : nullptr;

    AVPacket* packet = av_packet_alloc();
    // The packet limit bounds the time one input can take.
    for (int packets = 0; packets < 256 && av_read_frame(input, packet) >= 0; ++packets) {
        // A missing main or video stream has a negative index, which no packet carries. A stream
        // whose decoder did not open still matches, and null is passed on.
        if (packet->stream_index == main)
            stream_decoder_decode_audio(sound, packet);
        else if (packet->stream_index == second)
            stream_decoder_decode_second(sound, packet);
        else if (packet->stream_index == video)
            stream_decoder_decode_video(pictures, packet);
        // Each read fills the same packet with a new reference, so the old one is released first.
        av_packet_unref(packet);
        popAll(sound);
        popAll(pictures);
    }
    av_packet_free(&packet);
    // Decoders may hold back frames until told that the input has ended, hence one more round of
    // popping.
    stream_decoder_drain(sound);
    stream_decoder_drain(pictures);
    popAll(sound);
    popAll(pictures);
    // A seek's flush with frames still held, then the close.
    stream_decoder_flush(sound);
    stream_decoder_close(sound);
    stream_decoder_close(pictures);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    demuxer_init(); // the player's bound on what FFmpeg may allocate
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes bytes{data, size};
    constexpr int kBufferSize = 4096;
    // FFmpeg may free or replace this buffer, so it must come from av_malloc.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &bytes, readBytes, nullptr, seekBytes);
    AVFormatContext* input = avformat_alloc_context();
    if (!io || !input) {
        avformat_free_context(input);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
        return 0;
    }
    // Set before opening, so that FFmpeg reads through the callbacks and leaves closing `io` to
    // this function.
    input->pb = io;
    input->probesize = 32 * 1024;
    // A failed open frees the context itself, so only a successful one is closed here.
    if (avformat_open_input(&input, nullptr, nullptr, nullptr) == 0) {
        if (avformat_find_stream_info(input, nullptr) >= 0)
            decode(input);
        avformat_close_input(&input);
    }
    // Freed through `io`, as the buffer may no longer be the one allocated above;
    // avio_context_free does not free it.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return 0;
}
