#pragma once
// The controller's insides, shared by its playback commands and its recording side.
#include "player/engine/PlayerController.h"

#include "player/engine/AudioFormat.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct AudioEffect;
struct AudioRenderer;
struct Demuxer;
struct FileConverter;
struct MediaSource;
struct RecordMixer;
struct VoiceInput;

// A command owns its text, so a stop or a newer open can never free what a running command reads.
struct PlayerCommandData {
    int32_t number;
    int32_t argument;
    std::string text;
};

// The recording side links against the engine, so it plugs its commands in here instead of
// the engine depending on it: `run` gets every command the engine does not know, `finish`
// runs at destroy before the thread ends, `add_voice_effect` places a voice effect on the
// chains it owns (the converter's when nothing plays, else the microphone's; none without
// them), called with parts_lock held.
struct PlayerControllerExtension {
    void (*run)(PlayerController* controller, const PlayerCommandData& command, uint64_t generation);
    void (*finish)(PlayerController* controller);
    AudioEffect* (*add_voice_effect)(PlayerController* controller, int kind);
};

struct PlayerController {
    // Pending commands. Unbounded: a dropped close or quit would leak an input or hang destroy.
    std::deque<PlayerCommandData> commands;
    std::mutex lock; // the queue hand-over, the stop generation and the waits on it
    std::condition_variable wake;
    std::thread thread;

    // The parts below are replaced only on the command thread; other threads read them under
    // parts_lock (getters, interrupt, effects, volumes), so none is freed while being read.
    std::mutex parts_lock;
    MediaSource* source = nullptr;
    Demuxer* demuxer = nullptr;
    AudioRenderer* renderer = nullptr;
    VoiceInput* voice = nullptr;
    RecordMixer* recorder = nullptr;
    FileConverter* converter = nullptr;
    // A conversion's own input, apart from the playing one, so that a close never pulls it
    // from under the converter.
    MediaSource* convert_source = nullptr;
    Demuxer* convert_demuxer = nullptr;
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
    std::atomic<int32_t> record_state{0};
    AudioFormat play_format{-1, -1, 1, 0};
    std::atomic<int32_t> record_rate{44100}; // record format: this rate, 2 channels, 16-bit
    std::atomic<int32_t> rtmp_timeout{0};
    std::atomic<float> record_volume_rate{1.0f};
    std::atomic<float> play_volume_rate{1.0f};
    int32_t url_kind = 0;
    std::atomic<int32_t> seeking{0};
    std::atomic<int32_t> seek_target{0};
    std::string url;                 // under lock: the backing URL of a recording
    std::string convert_path;        // under lock
    std::string convert_destination; // under lock
    std::atomic<int> backing_track{0};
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
    // Counts the stop-recording and stop-converting commands run (under lock), for the
    // callers that wait for them.
    uint64_t records_stopped = 0;
    uint64_t converts_stopped = 0;
    bool quit = false; // command thread only
    PlayerControllerExtension extension{}; // under lock; set before the first command that needs it
    void* user_data = nullptr;
};

void player_controller_report(PlayerController* controller, int code, int a);
void player_controller_post_command(PlayerController* controller, PlayerCommandData command);
// The open sequence on `url` with `format`: the renderer, the video, buffering, then code 1
// (or 5). Cut short silently by a stop after `generation`.
void player_controller_run_open(PlayerController* controller, const std::string& url, AudioFormat format,
                                uint64_t generation);
// Opens a source as an open does (proxy options included), then its byte stream
// (player_controller_source_io: 0, or the open's error code for the URL).
MediaSource* player_controller_open_source(PlayerController* controller, const std::string& url);
int player_controller_source_io(MediaSource* source, const std::string& url);
