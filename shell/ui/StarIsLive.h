#pragma once

// Set while the room's star is on air: when a room is created and whenever its stream opens;
// cleared when playback ends, when the last stream is refused and when the room has no stream.
// The song-request wish dialog refuses requests while it is clear. Main thread only.
inline bool gStarIsLive = false;
