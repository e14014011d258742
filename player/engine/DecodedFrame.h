#pragma once
#include <cstdint>

// One decoded unit handed from a decoder to its consumer.
// Audio: one allocation, the PCM right after the record, released with free().
// Video: three packed planes (Y at width x height, U and V at the integer halves), released with
// stream_decoder_free_frame(): copies, each its own allocation, or, when the decoder's picture
// was packed already, the picture itself, held by `picture`.
struct DecodedFrame {
    int64_t pts;    // ms
    int32_t size;   // audio: PCM bytes; video: picture width
    int32_t height; // video
    uint8_t* data;  // audio PCM
    int32_t key;    // video key frame
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    void* picture; // video: the decoder's AVFrame the planes point into, or none
};
