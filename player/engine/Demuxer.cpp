/*
 * Reads packets from a media source on its own thread and feeds them to an audio and a video
 * decoder, whose queue levels pace the reading. Opening probes the input, picks the streams, opens
 * the decoders and starts the thread last. From then on the thread does the reading and seeking,
 * while callers leave requests in shared flags and wake it. Closing has to join the thread before
 * it frees the decoders and the input, which the thread uses without the lock. The source is not
 * owned and must outlive the demuxer.
 */
#include "player/engine/Demuxer.h"

#include "player/engine/MediaSource.h"
#include "player/engine/NestedOpens.h"
#include "player/engine/RealtimeThread.h"
#include "player/engine/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace std::chrono_literals;

struct Demuxer {
    AVFormatContext* input = nullptr;
    StreamDecoder* audio = nullptr;
    StreamDecoder* video = nullptr;
    AudioFormat format{};
    DemuxerMode mode = DEMUXER_PLAY;
    int audio_stream = -1;
    int second_audio_stream = -1;
    int video_stream = -1;

    std::mutex lock; // the seek request, the ready flag and the state checks
    std::condition_variable wake;
    bool seek_requested = false;
    int32_t seek_target = 0;
    // Atomic because demuxer_enable_video writes it and dispatch reads it, both without the lock.
    std::atomic<int> video_off{0};
    pthread_t thread{};
    bool thread_started = false;
    std::atomic<int> end_of_input{0};
    std::atomic<int> read_error{0};
    std::atomic<int> stop{0};
    std::atomic<int> ready{0};

    NestedOpens* nested = nullptr;
};

namespace {

void demuxer_log(void* avcl, int level, const char* format, va_list args)
{
    if (std::strcmp(format, "\n") == 0)
        return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
}

// FFmpeg calls this during its blocking work and gives up once it returns nonzero, that is, after
// demuxer_close has set `stop`.
int demuxer_interrupt(void* opaque)
{
    return static_cast<Demuxer*>(opaque)->stop.load();
}

// Maps FFmpeg's error to the codes of demuxer_open; whatever is not listed, such as lack of
// memory, becomes 5.
int open_error(int ret)
{
    if (ret == AVERROR_UNKNOWN)
        return 3;
    if (ret == AVERROR_INVALIDDATA)
        return 2;
    if (ret == AVERROR(ENOENT))
        return 1;
    return 5;
}

// Depends on the numeric order of the buffer states: a new one placed between BUFFER_LOW and
// BUFFER_FULL would count as holding frames.
bool holds_frames(StreamDecoder* decoder)
{
    const int32_t state = stream_decoder_state(decoder);
    return state >= BUFFER_LOW && state <= BUFFER_FULL;
}

// Waits up to `period`, or less when the demuxer is closed or asked to seek.
void pause_reading(Demuxer* d, std::unique_lock<std::mutex>& held, std::chrono::milliseconds period)
{
    // The wait gives up the lock, which lets demuxer_seek and demuxer_close in. A request made
    // before the wait ends it at once.
    d->wake.wait_for(held, period, [&] { return d->stop || d->seek_requested; });
}

// Called with the lock held, so the target cannot change halfway.
void seek_if_requested(Demuxer* d)
{
    if (!d->seek_requested)
        return;
    // Without a stream index FFmpeg seeks in microseconds: 1500 ms becomes 1500000. The open
    // limits accept any position it can reach around the target.
    const int64_t target = int64_t(d->seek_target) * 1000;
    const int ret = avformat_seek_file(d->input, -1, INT64_MIN, target, INT64_MAX, 0);
    // Cleared even when the seek failed, or the loop would repeat it forever. The queues are
    // flushed only after success; otherwise their frames still fit the reading position.
    d->seek_requested = false;
    d->end_of_input = 0;
    if (ret >= 0) {
        stream_decoder_flush(d->audio);
        stream_decoder_flush(d->video);
        stream_decoder_set_eof(d->audio, 0);
        stream_decoder_set_eof(d->video, 0);
    }
}

// Runs on the read thread without the lock, so the flags it sets are atomic.
void end_input(Demuxer* d)
{
    d->end_of_input = 1;
    stream_decoder_drain(d->audio);
    stream_decoder_drain(d->video);
    // An input shorter than the marks is still playable once it is all decoded.
    if (holds_frames(d->audio) || holds_frames(d->video))
        d->ready = 1;
}

// Packets of other streams are dropped. The second audio stream goes to the same decoder as the
// first, through its own entry point.
void dispatch(Demuxer* d, const AVPacket* packet)
{
    if (packet->stream_index == d->audio_stream)
        stream_decoder_decode_audio(d->audio, packet);
    else if (packet->stream_index == d->second_audio_stream)
        stream_decoder_decode_second(d->audio, packet);
    else if (packet->stream_index == d->video_stream && !d->video_off)
        stream_decoder_decode_video(d->video, packet);
}

void* demuxer_read_thread(void* argument)
{
    auto* d = static_cast<Demuxer*>(argument);
    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        // Makes demuxer_poll report a failure instead of leaving its caller to wait for a thread
        // that has ended.
        d->read_error = AVERROR(ENOMEM);
        return nullptr;
    }
    std::unique_lock held(d->lock);
    while (!d->stop) {
        seek_if_requested(d);
        if (d->end_of_input) {
            pause_reading(d, held, 50ms);
            continue;
        }
        // A stream that is missing or switched off counts as having enough, so it never holds up
        // the other. With audio alone, `v` stays BUFFER_ENOUGH and the audio level decides.
        const int a = d->audio ? stream_decoder_state(d->audio) : BUFFER_ENOUGH;
        const int v = d->video && !d->video_off ? stream_decoder_state(d->video) : BUFFER_ENOUGH;
        if (a >= BUFFER_SOME && v >= BUFFER_SOME)
            d->ready = 1;
        // Reading rests only when both have enough. While one runs short it goes on, even if the
        // other is full, because packets come in file order.
        if (a >= BUFFER_ENOUGH && v >= BUFFER_ENOUGH) {
            pause_reading(d, held, d->mode == DEMUXER_CONVERT ? 1ms : 5ms);
            continue;
        }
        // The read may block on the network and decoding takes time; holding the lock would stall
        // poll, seek and close.
        held.unlock();
        const int ret = av_read_frame(d->input, packet);
        // A failure that is neither the end nor an error of the byte stream itself is passed over,
        // and the loop reads on.
        if (ret < 0) {
            if (ret == AVERROR_EOF || avio_feof(d->input->pb))
                end_input(d);
            if (d->input->pb && d->input->pb->error && d->input->pb->error != AVERROR_EOF) {
                d->read_error = d->input->pb->error;
                // Taken again because the code after the loop unlocks it, and unlocking a
                // unique_lock that is not held throws.
                held.lock();
                break;
            }
        } else {
            dispatch(d, packet);
            av_packet_unref(packet);
        }
        held.lock();
        // Once playback can start, a short rest after each packet spreads the work; converting
        // skips it.
        if (d->ready && d->mode == DEMUXER_PLAY)
            pause_reading(d, held, 2ms);
    }
    held.unlock();
    av_packet_free(&packet);
    return nullptr;
}

// The cast turns a negative index into a huge one, so a single comparison covers both ends.
bool is_audio(const AVFormatContext* input, int index)
{
    return unsigned(index) < input->nb_streams && input->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

int open_decoders(Demuxer* d, MediaSource* source)
{
    AVFormatContext* input = d->input;
    d->video_stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    d->audio_stream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A missing stream comes back as a negative error code; it is made -1, the one value used for
    // "none".
    if (d->video_stream < 0)
        d->video_stream = -1;
    if (d->audio_stream < 0)
        d->audio_stream = -1;
    if (d->audio_stream < 0 && d->video_stream < 0)
        return 2;
    d->second_audio_stream = demuxer_pick_audio_streams(input, &d->audio_stream);
    const int network = media_source_is_network(source);
    if (d->video_stream >= 0)
        d->video = stream_decoder_open(input, d->video_stream, nullptr, network, 0);
    if (d->audio_stream >= 0) {
        const int hls_audio_only = std::strcmp(input->iformat->name, "hls") == 0 && d->video_stream < 0;
        d->audio = stream_decoder_open(input, d->audio_stream, &d->format, network, hls_audio_only);
    }
    // Without a decoder the indexes go back to -1, which no packet carries, so dispatch never
    // hands a packet to a null decoder.
    if (!d->audio)
        d->audio_stream = d->second_audio_stream = -1;
    else if (d->second_audio_stream >= 0 && stream_decoder_open_second(d->audio, input, d->second_audio_stream) < 0)
        d->second_audio_stream = -1;
    if (!d->video)
        d->video_stream = -1;
    // One working decoder is enough: a video whose sound cannot be decoded still opens.
    return d->audio || d->video ? 0 : 2;
}

} // namespace

// Only streams 0 and 1 can form a pair. Best stream 1 with audio at 0 sets *audio to 0 and returns
// 1; best stream 2 stays as it is and returns -1.
int demuxer_pick_audio_streams(const AVFormatContext* input, int* audio)
{
    if (*audio == 1 && is_audio(input, 0)) {
        *audio = 0;
        return 1;
    }
    return *audio == 0 && is_audio(input, 1) ? 1 : -1;
}

void demuxer_init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_max_alloc(kDemuxerMostAllocation);
        avformat_network_init();
        av_log_set_callback(demuxer_log);
    });
}

Demuxer* demuxer_open(MediaSource* source, AudioFormat* format, DemuxerMode mode, int* error)
{
    *error = 0;
    if (!source || !format)
        return (*error = 5), nullptr;
    demuxer_init();
    auto* d = new Demuxer;
    d->format = *format;
    d->mode = mode;
    // Allocated by hand so that the interrupt callback, the limits and the byte stream are in
    // place before the open starts reading.
    d->input = avformat_alloc_context();
    if (!d->input) {
        delete d;
        return (*error = 5), nullptr;
    }
    d->input->interrupt_callback = {demuxer_interrupt, d};
    d->input->max_analyze_duration = 1000000;
    d->input->probesize = 5000000;
    d->input->pb = media_source_io_context(source);
    // Tells FFmpeg that the byte stream is not its own, so closing the input leaves it to the
    // source.
    d->input->flags |= AVFMT_FLAG_CUSTOM_IO;
    d->nested = nested_opens_install(d->input, source);

    // HLS reuses its connections through FFmpeg's own http internals, which ours are not.
    AVDictionary* options = nullptr;
    // The options move out of the source: freeing empties its dictionary, so a second open over
    // the same source would find none.
    if (AVDictionary** given = media_source_options(source)) {
        av_dict_copy(&options, *given, 0);
        av_dict_free(given);
    }
    // Set after the source's options, so these values win over the same keys there.
    av_dict_set(&options, "http_persistent", "0", 0);
    av_dict_set(&options, "http_multiple", "0", 0);
    int ret = avformat_open_input(&d->input, media_source_url(source), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) {
        *error = open_error(ret);
        nested_opens_free(d->nested);
        delete d; // a failed open has freed the context
        return nullptr;
    }
    int failure = avformat_find_stream_info(d->input, nullptr) < 0 ? 2 : open_decoders(d, source);
    if (failure) {
        *error = failure;
        // The thread has not started yet, so demuxer_close skips the join and just releases what
        // was opened.
        demuxer_close(d);
        return nullptr;
    }
    *format = d->format;
    realtime_raise_current_thread();
    if (realtime_thread_start(&d->thread, demuxer_read_thread, d) != 0) {
        *error = 5;
        demuxer_close(d);
        return nullptr;
    }
    // Set only after a successful start, because joining a thread that was never created is
    // undefined.
    d->thread_started = true;
    return d;
}

int demuxer_poll(Demuxer* d, int* error)
{
    *error = 0;
    if (!d)
        return 0;
    // `ready` is tested first, so an input that ended or failed after enough was queued still
    // counts as playable.
    std::lock_guard guard(d->lock);
    if (d->ready)
        return 1;
    if (d->end_of_input || d->read_error)
        *error = 2;
    return 0;
}

// Only leaves a request; the read thread seeks later. Two quick calls can end in one seek, to the
// later target. Clearing `ready` makes demuxer_poll return 0 until the queues have filled again.
int demuxer_seek(Demuxer* d, int32_t ms)
{
    if (!d)
        return 0;
    {
        std::lock_guard guard(d->lock);
        d->seek_target = ms;
        d->seek_requested = true;
        d->ready = 0;
    }
    d->wake.notify_all();
    return 0;
}

void demuxer_enable_video(Demuxer* d, int enable)
{
    if (!d)
        return;
    if (enable) {
        // Comes before video is switched on; the other way round, the read thread could pass on a
        // packet that depends on pictures dropped meanwhile.
        stream_decoder_wait_key_frame(d->video);
        d->video_off = 0;
    } else {
        d->video_off = 1;
    }
}

int64_t demuxer_duration_ms(Demuxer* d)
{
    if (!d || !d->input || d->input->duration == AV_NOPTS_VALUE)
        return 0;
    // Microseconds to ms, with 5 ms added first: 1234567 gives 1239567 / 1000 = 1239.
    return (d->input->duration + 5000) / 1000;
}

namespace {
// The size comes from the stream's parameters, not from decoded pictures, and the callers return 0
// when there is no video.
const AVCodecParameters* video_parameters(Demuxer* d)
{
    return d && d->video_stream >= 0 ? d->input->streams[d->video_stream]->codecpar : nullptr;
}
} // namespace

int demuxer_video_width(Demuxer* d)
{
    const AVCodecParameters* p = video_parameters(d);
    return p ? p->width : 0;
}

int demuxer_video_height(Demuxer* d)
{
    const AVCodecParameters* p = video_parameters(d);
    return p ? p->height : 0;
}

// The decoder stays the demuxer's and must not be used after demuxer_close.
StreamDecoder* demuxer_audio_decoder(Demuxer* d)
{
    return d ? d->audio : nullptr;
}

StreamDecoder* demuxer_video_decoder(Demuxer* d)
{
    return d ? d->video : nullptr;
}

void demuxer_close(Demuxer* d)
{
    if (!d)
        return;
    {
        // Set under the lock, so the read thread cannot check the flag, miss the wake-up and then
        // sleep out its period.
        std::lock_guard guard(d->lock);
        d->stop = 1;
    }
    d->wake.notify_all();
    // Waits until the read in progress returns.
    if (d->thread_started)
        pthread_join(d->thread, nullptr);
    stream_decoder_close(d->audio);
    stream_decoder_close(d->video);
    avformat_close_input(&d->input);
    nested_opens_free(d->nested);
    delete d;
}
