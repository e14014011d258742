#pragma once

// The process-wide route decision that the microphone's render step follows: set while the
// output is the built-in speaker (the voice must not be played back then). Starts set; the
// audio session manager writes it at every route change.
void speaker_flag_set(int through_speaker);
int speaker_flag();
