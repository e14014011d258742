#include "player/engine/PlayerController.h"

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

namespace {

// A command owns its text, so a stop or a newer open can never free what a running command reads.
struct Command {
    int32_t number;
    int32_t argument;
    std::string text;
};

} // namespace

struct PlayerController {
    // Pending commands. Unbounded: a dropped close or quit would leak an input or hang destroy.
    std::deque<Command> commands;
    std::mutex lock; // the queue hand-over, the stop generation and the waits on it
    std::condition_variable wake;
    std::thread thread;

    // The parts below are replaced only on the command thread; other threads read them under
    // parts_lock (getters, interrupt), so none of them is freed while it is being read.
    std::mutex parts_lock;
    MediaSource* source = nullptr;
    Demuxer* demuxer = nullptr;
    AudioRenderer* renderer = nullptr;
    // Without audio, video follows this clock: media time `clock_base` at `clock_started`,
    // running only while playing (under parts_lock).
    int64_t clock_base = 0;
    int64_t clock_started_ms = 0;
    bool clock_running = false;

    // The video scheduler lives across opens; the render tick (main thread) and the command
    // thread reach it under scheduler_lock, which is never taken while parts_lock is held.
    std::mutex scheduler_lock;
    VideoScheduler* scheduler = nullptr;
    VideoDrawFunction video_draw = nullptr;
    void* video_output = nullptr;

    PlayerStatusCallback status_callback = nullptr;
    std::atomic<int32_t> status{0};
    AudioFormat play_format{-1, -1, 1, 0};
    std::atomic<int32_t> rtmp_timeout{0};
    int32_t url_kind = 0;
    std::atomic<int32_t> seeking{0};
    std::atomic<int32_t> seek_target{0};
    std::string proxy_header; // under lock
    std::string http_proxy;   // under lock
    std::atomic<int> denoise_off{0};
    std::atomic<int> audio_ended{0};
    std::atomic<int> video_ended{0};
    std::atomic<int> end_posted{0};
    bool source_interrupted = false; // under parts_lock
    // Each stop counts up; an open remembers the count it was posted with and is cut short
    // when it changes, so a stop that races the start of an open is never lost.
    uint64_t stop_generation = 0;
    bool quit = false; // command thread only
    void* user_data = nullptr;
};

namespace {

void report(PlayerController* c, int code, int a)
{
    if (c->status_callback)
        c->status_callback(c, code, a, 0);
}

void post(PlayerController* c, Command command)
{
    {
        std::lock_guard guard(c->lock);
        c->commands.push_back(std::move(command));
    }
    c->wake.notify_all();
}

bool stopped_since(PlayerController* c, uint64_t generation)
{
    std::lock_guard guard(c->lock);
    return c->stop_generation != generation;
}

// Waits up to `period` for a stop; true when one came.
bool wait_for_stop(PlayerController* c, uint64_t generation, std::chrono::milliseconds period)
{
    std::unique_lock held(c->lock);
    return c->wake.wait_for(held, period, [&] { return c->stop_generation != generation; });
}

void on_audio_end(void* user);
void on_buffering(void* user, int flowing);

void check_end(PlayerController* c)
{
    if (c->audio_ended && c->video_ended && !c->end_posted.exchange(1))
        post(c, {PLAYER_COMMAND_END_OF_MEDIA, 0, {}});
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
    return c->clock_base + (c->clock_running ? now_ms() - c->clock_started_ms : 0);
}

void run_media_clock(PlayerController* c, bool run)
{
    std::lock_guard guard(c->parts_lock);
    c->clock_base = media_clock_locked(c);
    c->clock_started_ms = now_ms();
    c->clock_running = run;
}

void set_media_clock(PlayerController* c, int64_t ms)
{
    std::lock_guard guard(c->parts_lock);
    c->clock_base = ms;
    c->clock_started_ms = now_ms();
}

template <class Use>
void with_scheduler(PlayerController* c, Use use)
{
    std::lock_guard guard(c->scheduler_lock);
    if (c->scheduler)
        use(c->scheduler);
}

void on_buffering(void* user, int flowing)
{
    report(static_cast<PlayerController*>(user), PLAYER_EVENT_BUFFERING, flowing);
}

int source_error(PlayerController* c, int io_result)
{
    if (c->url_kind == 0)
        return PLAYER_ERROR_LOCAL_OPEN;
    return io_result == -2 ? PLAYER_ERROR_RTMP_REFUSED : PLAYER_ERROR_CONNECT;
}

void fail(PlayerController* c, int error)
{
    c->status = PLAYER_STATUS_ERROR;
    report(c, PLAYER_EVENT_ERROR, error);
}

MediaSource* open_source(PlayerController* c, const std::string& url)
{
    AVDictionary* options = nullptr;
    {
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

void do_open(PlayerController* c, const Command& command, uint64_t generation)
{
    c->audio_ended = 0;
    c->video_ended = 0;
    c->end_posted = 0;
    c->status = PLAYER_STATUS_OPENING;
    c->url_kind = player_url_kind(command.text.c_str());

    MediaSource* source = open_source(c, command.text);
    {
        std::lock_guard guard(c->parts_lock);
        c->source = source;
        c->source_interrupted = false;
    }
    if (stopped_since(c, generation))
        return;
    const int io = source ? media_source_get_io(source) : -1;
    if (stopped_since(c, generation))
        return;
    if (!source || io != 0)
        return fail(c, source_error(c, io));

    AudioFormat format = c->play_format;
    int error = 0;
    Demuxer* demuxer = demuxer_open(source, &format, &error);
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
    if (!renderer)
        c->audio_ended = 1;
    c->video_ended = 1;
    StreamDecoder* video = demuxer_video_decoder(demuxer);
    with_scheduler(c, [&](VideoScheduler* scheduler) {
        video_scheduler_set_decoder(scheduler, video);
        c->video_ended = video == nullptr;
    });
    set_media_clock(c, 0);

    while (!demuxer_poll(demuxer, &error) && !error) {
        if (wait_for_stop(c, generation, 10ms))
            return;
    }
    if (error)
        return fail(c, error);
    c->status = PLAYER_STATUS_READY;
    if (!c->denoise_off)
        audio_renderer_add_effect(renderer, AUDIO_EFFECT_NOISE_SUPPRESSION);
    report(c, PLAYER_EVENT_OPENED, 0);
}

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
        if (c->renderer)
            audio_renderer_start(c->renderer);
        c->status = PLAYER_STATUS_PLAYING;
    } else {
        return;
    }
    run_media_clock(c, true);
}

void do_pause(PlayerController* c)
{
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
    const int32_t before = c->status;
    demuxer_seek(c->demuxer, ms);
    do_pause(c);
    int error = 0;
    while (!demuxer_poll(c->demuxer, &error) && !error) {
        // A stop (or the destroy behind it) ends the wait: the seek then reports nothing.
        if (wait_for_stop(c, generation, 10ms)) {
            c->seeking = 0;
            return;
        }
    }
    with_scheduler(c, video_scheduler_drop_frame);
    set_media_clock(c, ms);
    if (before == PLAYER_STATUS_PAUSED)
        audio_renderer_resync(c->renderer);
    else
        do_play(c);
    c->seeking = 0;
    report(c, PLAYER_EVENT_SEEK_DONE, 0);
}

void do_switch(PlayerController* c, int32_t what)
{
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
    c->status = PLAYER_STATUS_STOPPED;
    AudioRenderer* renderer;
    Demuxer* demuxer;
    MediaSource* source;
    {
        std::lock_guard guard(c->parts_lock);
        renderer = std::exchange(c->renderer, nullptr);
        demuxer = std::exchange(c->demuxer, nullptr);
        source = std::exchange(c->source, nullptr);
        c->source_interrupted = false;
    }
    with_scheduler(c, video_scheduler_reset);
    run_media_clock(c, false);
    audio_renderer_destroy(renderer);
    demuxer_close(demuxer);
    media_source_close(source);
}

void run(PlayerController* c, const Command& command, uint64_t generation)
{
    switch (command.number) {
    case PLAYER_COMMAND_OPEN:
        return do_open(c, command, generation);
    case PLAYER_COMMAND_PLAY:
        return do_play(c);
    case PLAYER_COMMAND_PAUSE:
        return do_pause(c);
    case PLAYER_COMMAND_SEEK:
        return do_seek(c, command.argument, generation);
    case PLAYER_COMMAND_SWITCH:
        return do_switch(c, command.argument);
    case PLAYER_COMMAND_END_OF_MEDIA:
        do_close(c);
        return report(c, PLAYER_EVENT_STOPPED, 0);
    case PLAYER_COMMAND_CLOSE:
        return do_close(c);
    case PLAYER_COMMAND_QUIT:
        c->quit = true;
        return;
    }
}

void command_thread(PlayerController* c)
{
    std::unique_lock held(c->lock);
    while (!c->quit) {
        if (c->commands.empty()) {
            c->wake.wait(held);
            continue;
        }
        Command command = std::move(c->commands.front());
        c->commands.pop_front();
        const uint64_t generation = c->stop_generation;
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

void player_controller_set_unicom_proxy(PlayerController* c, const char* header)
{
    if (!c)
        return;
    std::lock_guard guard(c->lock);
    c->proxy_header = header ? header : "";
}

void player_controller_set_http_proxy(PlayerController* c, const char* host, int32_t port)
{
    if (!c)
        return;
    std::lock_guard guard(c->lock);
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
    player_controller_stop(c);
    char* built = player_controller_build_url(c, url);
    post(c, {PLAYER_COMMAND_OPEN, 0, built});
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
        while (!c->commands.empty() && (c->commands.front().number == PLAYER_COMMAND_OPEN ||
                                        c->commands.front().number == PLAYER_COMMAND_CLOSE))
            c->commands.pop_front();
        c->commands.push_back({PLAYER_COMMAND_CLOSE, 0, {}});
    }
    {
        std::lock_guard guard(c->parts_lock);
        if (c->source && !c->source_interrupted) {
            media_source_interrupt(c->source);
            c->source_interrupted = true;
        }
    }
    c->wake.notify_all();
}

void player_controller_play(PlayerController* c)
{
    if (c)
        post(c, {PLAYER_COMMAND_PLAY, 0, {}});
}

void player_controller_pause(PlayerController* c)
{
    if (c)
        post(c, {PLAYER_COMMAND_PAUSE, 0, {}});
}

void player_controller_seek(PlayerController* c, int32_t ms)
{
    if (!c)
        return;
    c->seeking = 1;
    c->seek_target = ms;
    post(c, {PLAYER_COMMAND_SEEK, ms, {}});
}

void player_controller_switch(PlayerController* c, int32_t what)
{
    if (c)
        post(c, {PLAYER_COMMAND_SWITCH, what, {}});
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
    std::lock_guard guard(c->scheduler_lock);
    video_scheduler_set_output(built, c->video_draw, c->video_output);
    video_scheduler_destroy(std::exchange(c->scheduler, built));
    StreamDecoder* video = read_parts(c, [](PlayerController* c) { return demuxer_video_decoder(c->demuxer); });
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
    player_controller_stop(c);
    post(c, {PLAYER_COMMAND_QUIT, 0, {}});
    c->thread.join();
    video_scheduler_destroy(c->scheduler);
    delete c;
}
