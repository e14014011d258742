#pragma once
#include "player/engine/AudioFormat.h"

#include <cstddef>
#include <cstdint>

struct AVFormatContext;
struct Demuxer;
struct MediaSource;
struct StreamDecoder;

// A song with its voice track is stored as the first two streams, both audio: the lower one
// plays and the other is mixed in. Given the best audio stream in *audio, makes it the one that
// plays and returns the one mixed in, or -1 when there is none.
int demuxer_pick_audio_streams(const AVFormatContext* input, int* audio);

// The largest single allocation FFmpeg may make in this process, set by demuxer_init. The
// largest legitimate ones are decoded pictures (a 1080p frame is about 3 MB, a 4K luma plane
// 8 MB), packets (an FLV tag holds at most 16 MB) and the index of a long file; a length field
// claiming more is damage, and its input fails to open instead of taking gigabytes.
inline constexpr size_t kDemuxerMostAllocation = size_t(64) << 20;

// Once per process before the first open (every open makes sure of it): network set-up,
// FFmpeg's log silenced and its allocations bounded.
void demuxer_init();
// How the read thread paces itself: playing keeps a little ahead of the consumer; converting
// reads as fast as the consumer takes the frames.
enum DemuxerMode {
    DEMUXER_PLAY = 0,
    DEMUXER_CONVERT = 1,
};

// Opens the input over the source's byte stream, the decoders of its best audio and video
// streams, and starts the read thread. None with *error: 1 no such file, 2 not a usable
// stream, 3 connection failure, 5 anything else.
Demuxer* demuxer_open(MediaSource* source, AudioFormat* format, DemuxerMode mode, int* error);
// 1 once the queues hold enough to start (or the whole input, when it is that short);
// *error = 2 when reading failed before that.
int demuxer_poll(Demuxer* demuxer, int* error);
int demuxer_seek(Demuxer* demuxer, int32_t ms);
void demuxer_enable_video(Demuxer* demuxer, int enable);
int64_t demuxer_duration_ms(Demuxer* demuxer);
int demuxer_video_width(Demuxer* demuxer);
int demuxer_video_height(Demuxer* demuxer);
StreamDecoder* demuxer_audio_decoder(Demuxer* demuxer);
StreamDecoder* demuxer_video_decoder(Demuxer* demuxer);
void demuxer_close(Demuxer* demuxer);
