#pragma once
#include <string>

namespace lumora::test {

// Path of a small media file made by the ffmpeg command on first use and kept in the build
// tree: "tone.m4a" (3 s of 440 Hz, AAC stereo 44100), "short.m4a" (0.1 s of it), "av.flv" and
// "av.mp4" (3 s of H.264 320x240 + AAC), "bars.mp4" (2 s of colour bars, no audio),
// "bars256.mp4" (the same at 256x192),
// "tone96k.wav", "tone8k.wav", "tone22k.wav" (1 s mono PCM), "surround.wav" (1 s, 6 channels),
// "duet.m4a" (2 s, two audio tracks: 440 Hz stereo 44100 and 880 Hz mono 22050),
// "duet-voice-first.m4a" (the same tracks in the other order, the second marked default),
// "duet-short-voice.m4a" (as "duet.m4a", the voice only 1 s long),
// "hls" (a folder: tone.m3u8 with three 1-second AAC segments of the tone, and a short last one),
// "hls-ranges" (the same segments as byte ranges of one file, tone.ts),
// "hls-aes" (the same with its first segment encrypted, see EncryptedHlsFixture.h).
std::string mediaFixture(const std::string& name);

} // namespace lumora::test
