#pragma once
#include "player/engine/DecodedFrame.h"

#include <cstdint>

struct StreamDecoder;
struct VideoScheduler;

typedef void (*VideoEndCallback)(void* user_data);
typedef int64_t (*VideoClockCallback)(void* user_data);
// Draws a 4:2:0 picture; `output` is the drawing's own.
typedef void (*VideoDrawFunction)(void* output, const DecodedFrame* picture);

// Decides at each render tick which decoded picture is due by the clock and draws it.
VideoScheduler* video_scheduler_create(VideoEndCallback on_end, VideoClockCallback clock, void* user_data);
void video_scheduler_set_output(VideoScheduler* scheduler, VideoDrawFunction draw, void* output);
void video_scheduler_set_decoder(VideoScheduler* scheduler, StreamDecoder* decoder);
// One render step: takes the picture that is due (dropping those already late) and draws the
// current picture; reports the end once when the decoder has ended. 0.
int video_scheduler_tick(VideoScheduler* scheduler);
// Forgets the picture, the decoder and the end report (the input was closed).
void video_scheduler_reset(VideoScheduler* scheduler);
// Forgets the picture (after a seek).
void video_scheduler_drop_frame(VideoScheduler* scheduler);
void video_scheduler_destroy(VideoScheduler* scheduler);
