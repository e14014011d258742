/*
 * Holds one current picture and, on each tick, replaces it from the decoder's queue once the clock
 * has passed its pts, then draws it. The scheduler owns that picture but only borrows the decoder.
 * The clock, end and draw callbacks run with the scheduler's lock held, so they must not call back
 * into it.
 */
#include "player/engine/VideoScheduler.h"

#include "player/engine/StreamDecoder.h"

#include <mutex>

struct VideoScheduler {
    StreamDecoder* decoder = nullptr;
    DecodedFrame* current = nullptr;
    std::mutex lock; // ticks against the command thread's reset, drop and decoder change
    // Keeps later ticks on an ended, empty queue from calling on_end again; a reset clears it.
    bool end_reported = false;
    VideoEndCallback on_end = nullptr;
    VideoClockCallback clock = nullptr;
    void* user_data = nullptr;
    VideoDrawFunction draw = nullptr;
    void* output = nullptr;
};

namespace {

void replace_current(VideoScheduler* s, DecodedFrame* picture)
{
    stream_decoder_free_frame(s->current);
    s->current = picture;
}

// Takes the next picture; while the one after it is due as well, this one is already late
// and is dropped, so video that fell behind catches up instead of drifting.
void take_due(VideoScheduler* s, int64_t clock)
{
    for (;;) {
        int32_t state = 0;
        DecodedFrame* picture = stream_decoder_pop_video(s->decoder, &state);
        if (!picture) {
            if (state == BUFFER_ENDED && !s->end_reported && s->on_end && s->user_data) {
                s->end_reported = true;
                s->on_end(s->user_data);
            }
            return;
        }
        replace_current(s, picture);
        int64_t next = 0;
        // With the clock at 100 and pictures at 40, 80 and 120 queued, 40 is taken and replaced by
        // 80, which stays because 120 is not due yet.
        if (!stream_decoder_peek_pts(s->decoder, &next) || next > clock)
            return;
    }
}

} // namespace

VideoScheduler* video_scheduler_create(VideoEndCallback on_end, VideoClockCallback clock, void* user_data)
{
    auto* s = new VideoScheduler;
    s->on_end = on_end;
    s->clock = clock;
    s->user_data = user_data;
    return s;
}

void video_scheduler_set_output(VideoScheduler* s, VideoDrawFunction draw, void* output)
{
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    s->draw = draw;
    s->output = output;
}

void video_scheduler_set_decoder(VideoScheduler* s, StreamDecoder* decoder)
{
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    s->decoder = decoder;
}

int video_scheduler_tick(VideoScheduler* s)
{
    if (!s)
        return 0;
    std::lock_guard guard(s->lock);
    if (!s->decoder)
        return 0;
    const int64_t clock = s->clock ? s->clock(s->user_data) : 0;
    if (!s->current || s->current->pts < clock)
        take_due(s, clock);
    // Runs on ticks that took nothing new as well, so the same picture is drawn again.
    if (s->current && s->draw)
        s->draw(s->output, s->current);
    return 0;
}

void video_scheduler_reset(VideoScheduler* s)
{
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    replace_current(s, nullptr);
    s->decoder = nullptr;
    s->end_reported = false;
}

void video_scheduler_drop_frame(VideoScheduler* s)
{
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    replace_current(s, nullptr);
}

void video_scheduler_destroy(VideoScheduler* s)
{
    // Reset frees the current picture and ignores null, as delete does. No tick may be running or
    // still to come.
    video_scheduler_reset(s);
    delete s;
}
