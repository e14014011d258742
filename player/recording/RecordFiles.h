#pragma once
#include "platform/media/AudioFile.h"
#include "platform/media/ExtAudioFile.h"

#include <cstdint>
#include <mutex>

// The recording's two intermediate AAC files (ADTS, though named .m4a) under Library/Caches:
// the backing track and the voice, written block by block while recording and copied packet
// by packet into the recording's muxer when it ends. Process-wide: one recording at a time.
struct M4aMuxer;

// The writers' lock: every write, the destination of a conversion included, and the finishing
// step's disposal take it.
std::mutex& record_files_lock();

// Creates an AAC file of `type` that takes 16-bit PCM at 64000 bit/s; failures are logged.
int32_t aac_file_create(lumora::ExtAudioFileRef* out, int32_t sample_rate, int32_t channels, const char* path,
                        lumora::AudioFileTypeID type);
// The backing file (backaudio.m4a; makes `muxer` the current recording muxer) and the voice
// file (recorderaudio.m4a).
void aac_file_open_music(M4aMuxer* muxer, int32_t sample_rate, int32_t channels);
void aac_file_open_voice(M4aMuxer* muxer, int32_t sample_rate, int32_t channels);
// Under the writers' lock; a file that was closed already is skipped, a failure is logged.
int32_t aac_file_write(int32_t frames, int32_t channels, const void* samples, int32_t bytes,
                       lumora::ExtAudioFileRef* file);
int32_t aac_file_write_music(int32_t frames, int32_t channels, const void* samples, int32_t bytes);
int32_t aac_file_write_voice(int32_t frames, int32_t channels, const void* samples, int32_t bytes);

// The paths of the last recording's files ("" before the first).
const char* record_files_music_path();
const char* record_files_voice_path();
M4aMuxer* record_files_muxer();
// A muxer being destroyed stops being the current one.
void record_files_forget_muxer(M4aMuxer* muxer);

// Ends a recording: closes both files, then copies their packets into the current muxer
// (backing track to stream 0, voice to stream 1).
void record_files_finish();
// Copies one file's packets into the current muxer.
void record_files_save_packets(const char* path, bool voice);
