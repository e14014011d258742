#pragma once
#include "player/engine/PlayerController.h"
#include "player/recording/RecordMixer.h"

#include <cstdint>

// The controller's karaoke side: recording the microphone over an optional backing track,
// converting a file into M4A, placing effects and setting volumes. Recording and converting
// run as commands on the controller's thread; effects and volumes act from the caller's.

enum PlayerRecordState {
    PLAYER_RECORD_NONE = 0,
    PLAYER_RECORD_STARTING = 1,
    PLAYER_RECORD_RUNNING = 2,
    PLAYER_RECORD_PAUSED = 3,
    PLAYER_RECORD_STOPPED = 4,
};

// Format types: 1 "ipod" (M4A), 2 "flv", 3 "wav"; any other gives no muxer name.
const char* player_format_name(int32_t format_type);

// With a backing URL, stops what plays and plays the URL through the recording; without one,
// a playing stream (if any) is the backing track. Reports PLAYER_EVENT_RECORD_STARTED.
void player_controller_start_record(PlayerController* controller, const char* backing_url, const char* path,
                                    int32_t format_type);
void player_controller_pause_record(PlayerController* controller);
void player_controller_resume_record(PlayerController* controller);
// Returns once the recorder is gone. The recording's files are completed before this
// (record_files_finish), while the recorder still holds what it was given.
void player_controller_stop_record(PlayerController* controller);
int32_t player_controller_record_state(PlayerController* controller);

// Refused (PLAYER_EVENT_ERROR with PLAYER_ERROR_OTHER) while an input is open or a conversion
// runs. Reports PLAYER_EVENT_CONVERT_STARTED, then PLAYER_EVENT_CONVERT_DONE at the input's end.
void player_controller_start_convert(PlayerController* controller, const char* source, const char* destination,
                                     int32_t format_type);
// Returns once the converter is gone and its file complete.
void player_controller_stop_convert(PlayerController* controller);

void player_controller_set_play_volume(PlayerController* controller, int32_t db);
void player_controller_set_record_volume(PlayerController* controller, int32_t db);
void player_controller_set_volume_rates(PlayerController* controller, float record_rate, float play_rate);
// Factors suggested from the levels of the running recording; 1.0 without one.
float player_controller_record_volume_rate(PlayerController* controller);
float player_controller_play_volume_rate(PlayerController* controller);

// 10^(dB/20), a negative dB first multiplied by `negative_scale` (5 for playback, 2 for
// recording): the sliders cut faster than they boost.
float player_volume_gain(int32_t db, int32_t negative_scale);
float player_suggested_record_rate(const RecordLevels& levels);
float player_suggested_play_rate(const RecordLevels& levels);
