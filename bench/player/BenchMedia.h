#pragma once
#include <string>

// Media made by the ffmpeg command on first use and kept in benchMediaFolder(). Empty when ffmpeg
// failed.
std::string benchMediaFolder();
// A song with its voice track: a 440 Hz stereo song at 44100 and an 880 Hz mono voice at
// 22050, both AAC, `seconds` long, in M4A.
std::string benchDuet(int seconds);
// 1280x720 at 30 pictures per second (moving test pattern, H.264, a key frame a second) with a
// 440 Hz stereo tone (AAC, 44100), `seconds` long, in FLV.
std::string bench720p(int seconds);
