#pragma once
#include "player/engine/AudioFormat.h"
#include "player/engine/DecodedFrame.h"

#include <cstdint>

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
