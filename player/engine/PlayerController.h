#pragma once
#include "player/engine/VideoScheduler.h"

#include <cstdint>

// One player: a command thread that runs the numbered commands one at a time in posting order,
// the open input (source, demuxer, decoders) and the audio renderer. Events reach the owner
// through one status callback.
struct AudioEffect;
struct PlayerController;

enum PlayerStatusCode {
    PLAYER_EVENT_OPENED = 1,
    PLAYER_EVENT_RECORD_STARTED = 2,
    PLAYER_EVENT_STOPPED = 3,
    PLAYER_EVENT_SEEK_DONE = 4,
    PLAYER_EVENT_ERROR = 5,
    PLAYER_EVENT_BUFFERING = 6,
    PLAYER_EVENT_CONVERT_STARTED = 7,
    PLAYER_EVENT_CONVERT_DONE = 8,
};

enum PlayerErrorCode {
    PLAYER_ERROR_LOCAL_OPEN = 1,
    PLAYER_ERROR_NO_STREAM = 2,
    PLAYER_ERROR_CONNECT = 3,
    PLAYER_ERROR_RTMP_REFUSED = 4,
    PLAYER_ERROR_OTHER = 5,
};

enum PlayerStatus {
    PLAYER_STATUS_OPENING = 1,
    PLAYER_STATUS_READY = 2,
    PLAYER_STATUS_PLAYING = 3,
    PLAYER_STATUS_PAUSED = 4,
    PLAYER_STATUS_ERROR = 5,
    PLAYER_STATUS_STOPPED = 6,
};

enum PlayerCommand {
    PLAYER_COMMAND_OPEN = 1,
    PLAYER_COMMAND_PLAY = 2,
    PLAYER_COMMAND_PAUSE = 3,
    PLAYER_COMMAND_SEEK = 4,
    PLAYER_COMMAND_SWITCH = 5,
    PLAYER_COMMAND_END_OF_MEDIA = 6,
    PLAYER_COMMAND_START_RECORD = 7,
    PLAYER_COMMAND_PAUSE_RECORD = 8,
    PLAYER_COMMAND_RESUME_RECORD = 9,
    PLAYER_COMMAND_START_CONVERT = 10,
    PLAYER_COMMAND_CLOSE = 11,
    PLAYER_COMMAND_STOP_RECORD = 12,
    PLAYER_COMMAND_STOP_CONVERT = 13,
    PLAYER_COMMAND_QUIT = 14,
};

// code: PlayerStatusCode; a: the error code of PLAYER_EVENT_ERROR, or 0 ran dry / 1 flows again
// of PLAYER_EVENT_BUFFERING; b: 0. Runs on the command thread or the audio output's thread.
typedef void (*PlayerStatusCallback)(PlayerController* controller, int code, int a, int b);

PlayerController* player_controller_create(PlayerStatusCallback callback);
void player_controller_set_user_data(PlayerController* controller, void* user_data);
void* player_controller_user_data(PlayerController* controller);
// 1 (the default) adds noise suppression to the voice side after every open and conversion
// start (as player_controller_add_effect places it); 0 not.
void player_controller_set_denoise(PlayerController* controller, int flag);
// Recordings and conversions at 22050 Hz instead of 44100 (old, slow devices).
void player_controller_set_low_rate(PlayerController* controller);
void player_controller_set_unicom_proxy(PlayerController* controller, const char* header);
// With both given, http inputs go through the proxy http://host:port (no_proxy still applies);
// otherwise the process's http_proxy variable is honoured. Passed with each open.
void player_controller_set_http_proxy(PlayerController* controller, const char* host, int32_t port);
void player_controller_set_rtmp_timeout(PlayerController* controller, int32_t seconds);
// Stops what plays, then opens and buffers `url` (rtmp URLs get " live=1" and the timeout).
void player_controller_open_url(PlayerController* controller, const char* url);
// Cuts a running open or seek short (it reports nothing) and closes the input.
void player_controller_stop(PlayerController* controller);
// 1 "rtmp://", 2 "http://" (any case), else 0.
int player_url_kind(const char* url);
// The URL command 1 opens: rtmp URLs with " live=1" and, when set, " timeout=<seconds>".
// The caller frees the result with free().
char* player_controller_build_url(PlayerController* controller, const char* url);
void player_controller_play(PlayerController* controller);
void player_controller_pause(PlayerController* controller);
void player_controller_seek(PlayerController* controller, int32_t ms);
// 0 video off, 1 video on, 2 mute, 3 unmute.
void player_controller_switch(PlayerController* controller, int32_t what);
int32_t player_controller_status(PlayerController* controller);
int64_t player_controller_current_time(PlayerController* controller);
int64_t player_controller_duration(PlayerController* controller);
int player_controller_video_width(PlayerController* controller);
int player_controller_video_height(PlayerController* controller);
// The video clock in ms: the audio renderer's, or without audio a monotonic clock that runs
// from the first picture while playing.
int64_t player_controller_clock(PlayerController* controller);
// A new video scheduler for the view, given the open input's video.
void player_controller_build_video(PlayerController* controller);
// Where the scheduler draws (the view); kept for later schedulers.
void player_controller_set_video_output(PlayerController* controller, VideoDrawFunction draw, void* output);
// One render tick while playing.
void player_controller_render(PlayerController* controller);
// Kinds 1 and 3 go to the playback chain; 0, 2, 4 and 5 to the voice track of a two-track
// input, else to the converter when nothing plays, else to the microphone's chain. None when no
// chain takes it. The chain owns the slot; the caller gets a hold on it (audio_effect_release
// when done), so it may keep sending parameters after the chain has gone.
AudioEffect* player_controller_add_effect(PlayerController* controller, int kind);
void player_controller_destroy(PlayerController* controller);
