/*
 * Runs a player on one command thread: the public calls mostly queue commands, and the thread
 * opens, plays, seeks and closes in the order they were queued. An open builds a chain of source,
 * demuxer and audio renderer and hands the video decoder to the scheduler; a close takes it down
 * from the other end. A stop also raises a generation number and interrupts the source, so a
 * command that is waiting can tell that it is out of date. Three locks guard the queue, the parts
 * and the scheduler; parts_lock may be taken inside scheduler_lock, never the other way round.
 */
#include "player/engine/PlayerControllerPrivate.h"

#include "player/engine/AudioRenderer.h"
#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/engine/StreamDecoder.h"
#include "player/engine/VideoScheduler.h"
#include "player/effects/AudioEffect.h"
#include "platform/foundation/Clock.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <strings.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

void player_controller_report(PlayerController* c, int code, int a)
{
    if (c->status_callback)
        c->status_callback(c, code, a, 0);
}

void player_controller_post_command(PlayerController* c, PlayerCommandData command)
{
    {
        std::lock_guard guard(c->lock);
        c->commands.push_back(std::move(command));
    }
    // Both the idle command thread and wait_for_stop wait on this condition, and each checks for
    // itself whether the wake-up concerns it.
    c->wake.notify_all();
}

namespace {

// A command remembers the generation it was taken from the queue with. Taken at 4, it is out of
// date as soon as a stop makes that 5.
bool stopped_since(PlayerController* c, uint64_t generation)
{
    std::lock_guard guard(c->lock);
    return c->stop_generation != generation;
}

// Waits up to `period` for a stop; true when one came.
bool wait_for_stop(PlayerController* c, uint64_t generation, std::chrono::milliseconds period)
{
    std::unique_lock held(c->lock);
    // A newly posted command wakes this too, but the predicate sends it back to waiting for the
    // rest of the period.
    return c->wake.wait_for(held, period, [&] { return c->stop_generation != generation; });
}

void on_audio_end(void* user);
void on_buffering(void* user, int flowing);

void check_end(PlayerController* c)
{
    // Each caller sets its own flag first, so the later one finds both set. The exchange lets only
    // one of them post when both get here at once.
    if (c->audio_ended && c->video_ended && !c->end_posted.exchange(1))
        player_controller_post_command(c, {PLAYER_COMMAND_END_OF_MEDIA, 0, {}});
}

void on_audio_end(void* user)
{
    auto* c = static_cast<PlayerController*>(user);
    c->audio_ended = 1;
    check_end(c);
}

void on_video_end(void* user)
{
    auto* c = static_cast<PlayerController*>(user);
    c->video_ended = 1;
    check_end(c);
}

int64_t video_clock(void* user)
{
    return player_controller_clock(static_cast<PlayerController*>(user));
}

int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(lumora::Clock::now().time_since_epoch()).count();
}

// Caller holds parts_lock.
int64_t media_clock_locked(PlayerController* c)
{
    // With a base of 5000 and a start 250 ms ago this gives 5250 while running, and 5000 while
    // stopped.
    return c->clock_base + (c->clock_running ? now_ms() - c->clock_started_ms : 0);
}

void run_media_clock(PlayerController* c, bool run)
{
    std::lock_guard guard(c->parts_lock);
    // The time run so far is folded into the base while the old start and running flag still hold;
    // changing either first would lose or invent time. Running an already running clock therefore
    // changes nothing.
    c->clock_base = media_clock_locked(c);
    c->clock_started_ms = now_ms();
    c->clock_running = run;
}

void set_media_clock(PlayerController* c, int64_t ms)
{
    std::lock_guard guard(c->parts_lock);
    c->clock_base = ms;
    // The new start keeps time from before the jump from being added to the new position. Whether
    // the clock runs is left as it was.
    c->clock_started_ms = now_ms();
}

template <class Use>
void with_scheduler(PlayerController* c, Use use)
{
    // Held for the whole use, so player_controller_build_video cannot replace and destroy the
    // scheduler meanwhile.
    std::lock_guard guard(c->scheduler_lock);
    if (c->scheduler)
        use(c->scheduler);
}

void on_buffering(void* user, int flowing)
{
    player_controller_report(static_cast<PlayerController*>(user), PLAYER_EVENT_BUFFERING, flowing);
}

int source_error(int url_kind, int io_result)
{
    if (url_kind == 0)
        return PLAYER_ERROR_LOCAL_OPEN;
    return io_result == -2 ? PLAYER_ERROR_RTMP_REFUSED : PLAYER_ERROR_CONNECT;
}

void fail(PlayerController* c, int error)
{
    // The status changes before the report, so a callback that asks for it already sees the error.
    c->status = PLAYER_STATUS_ERROR;
    player_controller_report(c, PLAYER_EVENT_ERROR, error);
}

} // namespace

MediaSource* player_controller_open_source(PlayerController* c, const std::string& url)
{
    AVDictionary* options = nullptr;
    {
        // The proxy strings can be set from other threads, so they are copied into the options
        // under the lock, and the open itself runs without it.
        std::lock_guard guard(c->lock);
        if (!c->proxy_header.empty())
            av_dict_set(&options, "unicom_proxy", c->proxy_header.c_str(), 0);
        if (!c->http_proxy.empty())
            av_dict_set(&options, "http_proxy", c->http_proxy.c_str(), 0);
    }
    MediaSource* source = media_source_open(url.c_str(), options);
    av_dict_free(&options);
    return source;
}

int player_controller_source_io(MediaSource* source, const std::string& url)
{
    // A source that could not be made counts as -1, which becomes the local or the connection
    // error depending on the URL.
    const int io = source ? media_source_get_io(source) : -1;
    return io == 0 ? 0 : source_error(player_url_kind(url.c_str()), io);
}

// Runs on the command thread. Parts are stored in the controller before the stop check that
// follows their making, so a stopped open can simply return: the close that the stop queued takes
// them down.
void player_controller_run_open(PlayerController* c, const std::string& url, AudioFormat format, uint64_t generation)
{
    c->audio_ended = 0;
    c->video_ended = 0;
    c->end_posted = 0;
    c->record_volume_rate = 1.0f;
    c->play_volume_rate = 1.0f;
    c->status = PLAYER_STATUS_OPENING;
    c->url_kind = player_url_kind(url.c_str());

    MediaSource* source = player_controller_open_source(c, url);
    {
        // The source has to be visible before the wait for its connection below, or a stop would
        // have nothing to interrupt.
        std::lock_guard guard(c->parts_lock);
        c->source = source;
        c->source_interrupted = false;
    }
    // A stop that came before the source was stored could not interrupt it; its generation is
    // noticed here instead, before the wait begins.
    if (stopped_since(c, generation))
        return;
    int error = player_controller_source_io(source, url);
    // Checked before the error, because an interrupted connection fails as well and must not be
    // reported.
    if (stopped_since(c, generation))
        return;
    if (error)
        return fail(c, error);

    Demuxer* demuxer = demuxer_open(source, &format, DEMUXER_PLAY, &error);
    AudioRenderer* renderer = nullptr;
    if (demuxer) {
        if (StreamDecoder* audio = demuxer_audio_decoder(demuxer))
            renderer = audio_renderer_create(audio, on_audio_end, on_buffering, c);
    }
    {
        std::lock_guard guard(c->parts_lock);
        c->demuxer = demuxer;
        c->renderer = renderer;
    }
    if (stopped_since(c, generation))
        return;
    if (!demuxer)
        return fail(c, error);
    // Without a renderer nothing will call on_audio_end, so the audio counts as ended from the
    // start and the end of the video alone ends the media.
    if (!renderer)
        c->audio_ended = 1;
    // The video counts as ended unless there is both a scheduler to play it and a decoder to feed
    // it.
    c->video_ended = 1;
    StreamDecoder* video = demuxer_video_decoder(demuxer);
    with_scheduler(c, [&](VideoScheduler* scheduler) {
        video_scheduler_set_decoder(scheduler, video);
        c->video_ended = video == nullptr;
    });
    set_media_clock(c, 0);

    // Asks the demuxer every 10 ms until it is ready or has failed; the pause between two polls
    // ends early on a stop.
    while (!demuxer_poll(demuxer, &error) && !error) {
        if (wait_for_stop(c, generation, 10ms))
            return;
    }
    if (error)
        return fail(c, error);
    c->status = PLAYER_STATUS_READY;
    if (!c->denoise_off)
        audio_effect_release(player_controller_add_effect(c, AUDIO_EFFECT_NOISE_SUPPRESSION));
    player_controller_report(c, PLAYER_EVENT_OPENED, 0);
}

namespace {

// An input without audio plays too: its video follows the controller's own clock.
void do_play(PlayerController* c)
{
    if (!c->renderer && !demuxer_video_decoder(c->demuxer))
        return;
    if (c->status == PLAYER_STATUS_PAUSED) {
        c->status = PLAYER_STATUS_PLAYING;
        if (c->renderer)
            audio_renderer_resume(c->renderer);
    } else if (c->status == PLAYER_STATUS_READY) {
        // A recording's backing track starts with the recording itself.
        if (c->renderer && !c->backing_track)
            audio_renderer_start(c->renderer);
        c->status = PLAYER_STATUS_PLAYING;
    } else {
        // In any other status, such as opening, playing or error, a play does nothing and leaves
        // the clock alone.
        return;
    }
    run_media_clock(c, true);
}

void do_pause(PlayerController* c)
{
    // Only a playing input is paused, so do_seek can call this in any status and a ready input
    // stays ready.
    if ((c->renderer || demuxer_video_decoder(c->demuxer)) && c->status == PLAYER_STATUS_PLAYING) {
        c->status = PLAYER_STATUS_PAUSED;
        if (c->renderer)
            audio_renderer_pause(c->renderer);
        run_media_clock(c, false);
    }
}

void do_seek(PlayerController* c, int32_t ms, uint64_t generation)
{
    if (!c->demuxer)
        return;
    // Taken before do_pause, which turns playing into paused; afterwards a pause made by the user
    // could not be told from the one made here.
    const int32_t before = c->status;
    do_pause(c);
    demuxer_seek(c->demuxer, ms);
    int error = 0;
    while (!demuxer_poll(c->demuxer, &error) && !error) {
        // A stop (or the destroy behind it) ends the wait: the seek then reports nothing.
        if (wait_for_stop(c, generation, 10ms)) {
            c->seeking = 0;
            return;
        }
    }
    // The old picture and the buffered sound go before the clock moves and playback resumes, so
    // nothing from the old position is played at the new one.
    with_scheduler(c, video_scheduler_drop_frame);
    audio_renderer_flush(c->renderer);
    set_media_clock(c, ms);
    // An input that was paused stays paused. A playing one was paused above and resumes; a ready
    // one starts.
    if (before != PLAYER_STATUS_PAUSED)
        do_play(c);
    // Cleared before the report, so a callback that asks for the current time gets the renderer's
    // position and no longer the target.
    c->seeking = 0;
    player_controller_report(c, PLAYER_EVENT_SEEK_DONE, 0);
}

void do_switch(PlayerController* c, int32_t what)
{
    // The argument counts from 0 while media_source_set_video takes 1 for off and 2 for on, so 0
    // sends 1 and 1 sends 2. Values outside 0 to 3 do nothing.
    switch (what) {
    case 0:
        demuxer_enable_video(c->demuxer, 0);
        media_source_set_video(c->source, 1);
        break;
    case 1:
        demuxer_enable_video(c->demuxer, 1);
        media_source_set_video(c->source, 2);
        break;
    case 2:
        audio_renderer_mute(c->renderer, 1);
        break;
    case 3:
        audio_renderer_mute(c->renderer, 0);
        break;
    }
}

void do_close(PlayerController* c)
{
    // From here on player_controller_render no longer ticks the scheduler, as it does so only
    // while playing.
    c->status = PLAYER_STATUS_STOPPED;
    AudioRenderer* renderer;
    Demuxer* demuxer;
    MediaSource* source;
    {
        // The pointers are taken out under the lock, so later readers find no part. The destroying
        // happens after its release and keeps no reader waiting.
        std::lock_guard guard(c->parts_lock);
        renderer = std::exchange(c->renderer, nullptr);
        demuxer = std::exchange(c->demuxer, nullptr);
        source = std::exchange(c->source, nullptr);
        c->source_interrupted = false;
    }
    // The scheduler and the renderer were given decoders of the demuxer, and the demuxer reads
    // from the source, so each goes before what it depends on.
    with_scheduler(c, video_scheduler_reset);
    run_media_clock(c, false);
    audio_renderer_destroy(renderer);
    demuxer_close(demuxer);
    media_source_close(source);
}

void run(PlayerController* c, const PlayerCommandData& command, uint64_t generation)
{
    switch (command.number) {
    case PLAYER_COMMAND_OPEN:
        return player_controller_run_open(c, command.text, c->play_format, generation);
    case PLAYER_COMMAND_PLAY:
        return do_play(c);
    case PLAYER_COMMAND_PAUSE:
        return do_pause(c);
    case PLAYER_COMMAND_SEEK:
        return do_seek(c, command.argument, generation);
    case PLAYER_COMMAND_SWITCH:
        return do_switch(c, command.argument);
    case PLAYER_COMMAND_END_OF_MEDIA:
        // An end of media closes like a stop but also reports it; a plain close reports nothing.
        do_close(c);
        return player_controller_report(c, PLAYER_EVENT_STOPPED, 0);
    case PLAYER_COMMAND_CLOSE:
        return do_close(c);
    case PLAYER_COMMAND_QUIT:
        // The loop in command_thread tests this before it takes another command, so whatever is
        // queued behind a quit does not run.
        c->quit = true;
        return;
    default:
        if (c->extension.run)
            c->extension.run(c, command, generation);
    }
}

void command_thread(PlayerController* c)
{
    std::unique_lock held(c->lock);
    while (!c->quit) {
        // The wait has no predicate; going round the loop tests the queue again after a wake-up
        // that brought no command.
        if (c->commands.empty()) {
            c->wake.wait(held);
            continue;
        }
        PlayerCommandData command = std::move(c->commands.front());
        c->commands.pop_front();
        // Read under the same hold of the lock as the pop, so a stop that comes after the command
        // was taken is sure to be noticed.
        const uint64_t generation = c->stop_generation;
        // Released while the command runs, so that other threads can queue commands or stop this
        // one.
        held.unlock();
        run(c, command, generation);
        held.lock();
    }
}

} // namespace

PlayerController* player_controller_create(PlayerStatusCallback callback)
{
    demuxer_init();
    auto* c = new PlayerController;
    // Set before the thread starts, since the thread reads it for its reports.
    c->status_callback = callback;
    c->thread = std::thread(command_thread, c);
    return c;
}

void player_controller_set_user_data(PlayerController* c, void* user_data)
{
    if (c)
        c->user_data = user_data;
}

void* player_controller_user_data(PlayerController* c)
{
    return c ? c->user_data : nullptr;
}

void player_controller_set_denoise(PlayerController* c, int flag)
{
    if (c)
        c->denoise_off = !flag;
}

void player_controller_set_low_rate(PlayerController* c)
{
    if (c)
        c->record_rate = 22050;
}

void player_controller_set_unicom_proxy(PlayerController* c, const char* header)
{
    if (!c)
        return;
    std::lock_guard guard(c->lock);
    // Read at the next open of a source; null clears it.
    c->proxy_header = header ? header : "";
}

void player_controller_set_http_proxy(PlayerController* c, const char* host, int32_t port)
{
    if (!c)
        return;
    std::lock_guard guard(c->lock);
    // A null or empty host, or port 0, leaves no proxy set.
    c->http_proxy.clear();
    if (host && *host && port) {
        char proxy[64];
        std::snprintf(proxy, sizeof proxy, "http://%s:%d", host, port);
        c->http_proxy = proxy;
    }
}

void player_controller_set_rtmp_timeout(PlayerController* c, int32_t seconds)
{
    if (c)
        c->rtmp_timeout = seconds;
}

// 0 for a local file or null, 1 for rtmp, 2 for http, in any case of letters. source_error and
// player_controller_build_url rely on these numbers.
int player_url_kind(const char* url)
{
    if (!url)
        return 0;
    if (strncasecmp(url, "rtmp://", 7) == 0)
        return 1;
    if (strncasecmp(url, "http://", 7) == 0)
        return 2;
    return 0;
}

// An rtmp URL gets " live=1" appended and, with a timeout of 10, " timeout=10" after it; a timeout
// of 0 adds nothing. Other URLs are copied unchanged. The caller releases the result with free.
char* player_controller_build_url(PlayerController* c, const char* url)
{
    if (!c || !url)
        return nullptr;
    std::string built = url;
    if (player_url_kind(url) == 1) {
        built += " live=1";
        if (const int32_t timeout = c->rtmp_timeout)
            built += " timeout=" + std::to_string(timeout);
    }
    return strdup(built.c_str());
}

void player_controller_open_url(PlayerController* c, const char* url)
{
    if (!c || !url)
        return;
    // Stopping first puts the close of the current input ahead of the new open in the queue, and
    // the open then runs with the generation raised here, so this stop does not end it.
    player_controller_stop(c);
    char* built = player_controller_build_url(c, url);
    player_controller_post_command(c, {PLAYER_COMMAND_OPEN, 0, built});
    std::free(built);
}

void player_controller_stop(PlayerController* c)
{
    if (!c)
        return;
    // The stop is counted before the source is interrupted, so that an open failing because
    // of the interrupt always knows it was stopped and reports nothing.
    {
        std::lock_guard guard(c->lock);
        ++c->stop_generation;
        // Drops only the opens and closes at the head of the queue. The first other command ends
        // the loop, and it and those behind it still run before the close added next.
        while (!c->commands.empty() && (c->commands.front().number == PLAYER_COMMAND_OPEN ||
                                        c->commands.front().number == PLAYER_COMMAND_CLOSE))
            c->commands.pop_front();
        c->commands.push_back({PLAYER_COMMAND_CLOSE, 0, {}});
    }
    {
        // The lock keeps do_close from taking the source away during the interrupt, and the flag
        // keeps repeated stops from interrupting the same source again. It is taken after the
        // queue's lock was released, not inside it.
        std::lock_guard guard(c->parts_lock);
        if (c->source && !c->source_interrupted) {
            media_source_interrupt(c->source);
            c->source_interrupted = true;
        }
    }
    // Ends a wait_for_stop at once as well as waking an idle command thread.
    c->wake.notify_all();
}

void player_controller_play(PlayerController* c)
{
    if (c)
        player_controller_post_command(c, {PLAYER_COMMAND_PLAY, 0, {}});
}

void player_controller_pause(PlayerController* c)
{
    if (c)
        player_controller_post_command(c, {PLAYER_COMMAND_PAUSE, 0, {}});
}

void player_controller_seek(PlayerController* c, int32_t ms)
{
    if (!c)
        return;
    // Set before the command is queued, so the current time shows the target at once and not only
    // when the command thread gets to the seek.
    c->seeking = 1;
    c->seek_target = ms;
    player_controller_post_command(c, {PLAYER_COMMAND_SEEK, ms, {}});
}

void player_controller_switch(PlayerController* c, int32_t what)
{
    if (c)
        player_controller_post_command(c, {PLAYER_COMMAND_SWITCH, what, {}});
}

int32_t player_controller_status(PlayerController* c)
{
    return c ? c->status.load() : 0;
}

namespace {

// Reads one of the parts from any thread; 0 without a controller.
template <class Read>
auto read_parts(PlayerController* c, Read read) -> decltype(read(c))
{
    if (!c)
        return 0;
    // Held during the read, so do_close cannot take the part out and destroy it meanwhile.
    std::lock_guard guard(c->parts_lock);
    return read(c);
}

} // namespace

int64_t player_controller_current_time(PlayerController* c)
{
    if (c && c->seeking)
        return c->seek_target;
    return read_parts(c, [](PlayerController* c) { return audio_renderer_position(c->renderer); });
}

int64_t player_controller_duration(PlayerController* c)
{
    return read_parts(c, [](PlayerController* c) { return demuxer_duration_ms(c->demuxer); });
}

int player_controller_video_width(PlayerController* c)
{
    return read_parts(c, [](PlayerController* c) { return demuxer_video_width(c->demuxer); });
}

int player_controller_video_height(PlayerController* c)
{
    return read_parts(c, [](PlayerController* c) { return demuxer_video_height(c->demuxer); });
}

// The audio leads when there is a renderer; otherwise the controller's own clock counts. It takes
// parts_lock, so it must not be called with that lock held.
int64_t player_controller_clock(PlayerController* c)
{
    if (!c)
        return 0;
    std::lock_guard guard(c->parts_lock);
    return c->renderer ? audio_renderer_clock(c->renderer) : media_clock_locked(c);
}

void player_controller_build_video(PlayerController* c)
{
    if (!c)
        return;
    VideoScheduler* built = video_scheduler_create(on_video_end, video_clock, c);
    // parts_lock is taken inside this one by the read below, so code that holds parts_lock must
    // not ask for the scheduler.
    std::lock_guard guard(c->scheduler_lock);
    video_scheduler_set_output(built, c->video_draw, c->video_output);
    // The old scheduler is destroyed while the lock is held, so no render can still be using it.
    video_scheduler_destroy(std::exchange(c->scheduler, built));
    StreamDecoder* video = read_parts(c, [](PlayerController* c) { return demuxer_video_decoder(c->demuxer); });
    // An input opened before there was a scheduler had its video counted as ended; now that
    // something plays it, its end has to be waited for again.
    if (video) {
        video_scheduler_set_decoder(built, video);
        c->video_ended = 0;
    }
}

void player_controller_set_video_output(PlayerController* c, VideoDrawFunction draw, void* output)
{
    if (!c)
        return;
    std::lock_guard guard(c->scheduler_lock);
    // Remembered here as well, so that a scheduler built later gets the same output.
    c->video_draw = draw;
    c->video_output = output;
    video_scheduler_set_output(c->scheduler, draw, output);
}

void player_controller_render(PlayerController* c)
{
    if (c && c->status == PLAYER_STATUS_PLAYING)
        with_scheduler(c, video_scheduler_tick);
}

void player_controller_destroy(PlayerController* c)
{
    if (!c)
        return;
    // Interrupts blocking reads and waits, so the join below does not have to wait for a
    // connection.
    player_controller_stop(c);
    if (c->extension.finish)
        c->extension.finish(c);
    // Queued behind the close from the stop, so the parts are taken down before the thread ends.
    player_controller_post_command(c, {PLAYER_COMMAND_QUIT, 0, {}});
    c->thread.join();
    // Only after the join, since commands on the thread use the scheduler and the controller.
    video_scheduler_destroy(c->scheduler);
    delete c;
}
