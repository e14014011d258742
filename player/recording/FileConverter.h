#pragma once
#include <cstdint>

struct AudioEffect;
struct StreamDecoder;

// Writes the decoded audio of an open input into an M4A file (AAC 64000 bit/s) on a thread of
// its own, as fast as the decoder delivers it, and says when the input has ended.
struct FileConverter;

using FileConverterEndCallback = void (*)(void* user_data);

// The muxer name is not used: the destination is always M4A. The thread waits for
// file_converter_start.
FileConverter* file_converter_create(const char* destination, const char* muxer_name, int32_t sample_rate,
                                     int32_t channels, StreamDecoder* decoder);
void file_converter_set_end_callback(FileConverter* converter, FileConverterEndCallback callback, void* user_data);
void file_converter_start(FileConverter* converter);
// Effects (on the second track) and volumes reach only a two-track decoder: otherwise none and
// nothing.
AudioEffect* file_converter_add_effect(FileConverter* converter, int kind);
void file_converter_set_main_volume(FileConverter* converter, float volume);
void file_converter_set_second_volume(FileConverter* converter, float volume);
// Stops (without the end callback when the input had not ended) and completes the file.
void file_converter_destroy(FileConverter* converter);

// The process-wide destination writer.
void convert_file_open(const char* path, int32_t sample_rate, int32_t channels);
int32_t convert_file_write(int32_t frames, const void* samples, int32_t bytes);
void convert_file_close();
