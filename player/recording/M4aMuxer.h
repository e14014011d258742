#pragma once
#include <cstdint>

// The recording's output: an FFmpeg output with one or two AAC streams (0 backing track,
// 1 voice). Creating it also creates the two record files (RecordFiles.h).
struct M4aMuxer;

// None for more than 2 streams or when any step fails.
M4aMuxer* m4a_muxer_create(const char* path, const char* muxer_name, int32_t streams, int32_t sample_rate,
                           int32_t channels, int32_t faststart);
// Bytes of one encoder frame of stream 0 as 16-bit PCM; 0 without a muxer.
int32_t m4a_muxer_frame_bytes(M4aMuxer* muxer);
// Writes one AAC packet to a stream, numbering its timestamps; the caller keeps the bytes.
int32_t m4a_muxer_write_packet(M4aMuxer* muxer, const uint8_t* bytes, int32_t length, int32_t stream);
int32_t m4a_muxer_write_music_packet(M4aMuxer* muxer, const uint8_t* bytes, int32_t length);
int32_t m4a_muxer_write_voice_packet(M4aMuxer* muxer, const uint8_t* bytes, int32_t length);
// One block of stream 0's frame size into the backing record file (mode 1, the only one used).
int32_t m4a_muxer_write_music_pcm(M4aMuxer* muxer, const int16_t* block, int32_t mode);
// One block into the voice record file.
int32_t m4a_muxer_write_voice_pcm(M4aMuxer* muxer, const int16_t* block);
// Writes the trailer when the output was opened, then frees everything.
void m4a_muxer_destroy(M4aMuxer* muxer);
