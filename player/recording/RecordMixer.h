#pragma once
#include <cstdint>

// The recorder: the backing track and the dry microphone arrive through two rings; a mixing
// thread of its own encodes them block by block into the record files (RecordFiles.h) and
// keeps level statistics from which the controller suggests volume factors.
struct RecordMixer;

enum RecordBackingKind {
    RECORD_BACKING_NONE = 0,  // voice only; stream 0 holds silence
    RECORD_BACKING_MIXED = 1, // backing + voice in one stream
    RECORD_BACKING_SPLIT = 2, // backing in stream 0, voice in stream 1
};

// Level statistics over the left channel of the whole recording.
struct RecordLevels {
    double backing_sum;
    double voice_sum;
    int32_t backing_peak;
    int32_t voice_peak;
};

// None when a ring, the muxer or the blocks cannot be made.
RecordMixer* record_mixer_create(const char* path, const char* muxer_name, int32_t backing_kind, int32_t sample_rate,
                                 int32_t channels);
// Copy into the rings (what does not fit is dropped); the bytes taken.
int32_t record_mixer_write_music(RecordMixer* mixer, const void* samples, int32_t bytes);
int32_t record_mixer_write_voice(RecordMixer* mixer, const void* samples, int32_t bytes);
RecordLevels record_mixer_levels(RecordMixer* mixer);
// The backing track has stopped for good (its player went): from now on the voice is recorded
// over silence, as it was sung, instead of waiting for backing that will not come.
void record_mixer_end_backing(RecordMixer* mixer);
// While paused the backing track is dropped as it arrives, so that voice and backing stay in
// step across a pause instead of the backing piling up ahead of the voice.
void record_mixer_set_paused(RecordMixer* mixer, int32_t paused);
// Encodes what the rings still hold, the last partial block included, and returns when it is
// written (the finishing step calls it on the current recorder before closing the files).
void record_mixer_drain(RecordMixer* mixer);
// The recorder created last and not yet destroyed.
RecordMixer* record_mixer_current();
// Ends the thread (without encoding what it still holds) and destroys the muxer.
void record_mixer_destroy(RecordMixer* mixer);
