#pragma once
#include "player/engine/AudioFormat.h"
#include "player/engine/DecodedFrame.h"

#include <cstdint>

struct AudioEffect;
struct AVFormatContext;
struct AVPacket;
struct StreamDecoder;

// Buffer states of a decoder's frame queue.
enum BufferState {
    BUFFER_EMPTY = 1,
    BUFFER_LOW = 2,
    BUFFER_SOME = 3,
    BUFFER_ENOUGH = 4,
    BUFFER_FULL = 5,
    BUFFER_ENDED = 6,
};

// Opens the decoder of stream `index`. Audio is resolved against `format` (written back) and
// comes out as packed PCM; video comes out as planar 4:2:0. `network` and `hls_audio_only`
// choose the queue's marks.
StreamDecoder* stream_decoder_open(AVFormatContext* input, int index, AudioFormat* format, int network,
                                   int hls_audio_only);
// Decode one packet and queue what comes out: 0, or -1 decode error, -2 resampler failure,
// -3 allocation failure.
int stream_decoder_decode_audio(StreamDecoder* decoder, const AVPacket* packet);
int stream_decoder_decode_video(StreamDecoder* decoder, const AVPacket* packet);
// A second audio track of the same input (a voice track over a song), decoded into the same
// 16-bit output and mixed into the main track's frames before they are queued: 0, or -1 when
// it cannot be opened (the decoder then plays the main track alone).
int stream_decoder_open_second(StreamDecoder* decoder, AVFormatContext* input, int index);
int stream_decoder_has_second(StreamDecoder* decoder);
// 0, or -1 without a second track or on a decode error, -2 resampler failure, -3 allocation
// failure.
int stream_decoder_decode_second(StreamDecoder* decoder, const AVPacket* packet);
// With a second track: each sample = main volume x main + second volume x second, saturated.
void stream_decoder_set_main_volume(StreamDecoder* decoder, float volume);
void stream_decoder_set_second_volume(StreamDecoder* decoder, float volume);
// With a second track: an effect of `kind` in the first free slot of that track's chain, run
// before the mix; none without a second track or when it cannot be made. The chain owns it.
AudioEffect* stream_decoder_add_main_effect(StreamDecoder* decoder, int kind);
AudioEffect* stream_decoder_add_second_effect(StreamDecoder* decoder, int kind);
// At the end of input: takes the frames the codec (and the resampler) still hold, then marks
// the decoder ended.
int stream_decoder_drain(StreamDecoder* decoder);

int32_t stream_decoder_push(StreamDecoder* decoder, DecodedFrame* frame);
// The next frame or none; without a frame, *state gets the buffer state (BUFFER_ENDED once
// the input has ended).
DecodedFrame* stream_decoder_pop(StreamDecoder* decoder, int32_t* state);
DecodedFrame* stream_decoder_pop_audio(StreamDecoder* decoder, int32_t* state);
DecodedFrame* stream_decoder_pop_video(StreamDecoder* decoder, int32_t* state);
// The next frame's pts, read under the decoder's lock so a consumer cannot free it meanwhile.
int stream_decoder_peek_pts(StreamDecoder* decoder, int64_t* pts);
// After a seek: drops the queue and whatever the codec and resampler hold; state empty.
void stream_decoder_flush(StreamDecoder* decoder);
int32_t stream_decoder_state(StreamDecoder* decoder);
void stream_decoder_set_eof(StreamDecoder* decoder, int flag);
void stream_decoder_wait_key_frame(StreamDecoder* decoder);
AudioFormat stream_decoder_audio_format(StreamDecoder* decoder);
void stream_decoder_free_frame(void* frame);
void stream_decoder_close(StreamDecoder* decoder);
