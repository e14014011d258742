#pragma once
#include <string>

// A song with its voice track, made by the ffmpeg command on first use and kept in the temporary
// folder: a 440 Hz stereo song at 44100 and an 880 Hz mono voice at 22050, both AAC, `seconds`
// long. Empty when ffmpeg failed.
std::string benchDuet(int seconds);
