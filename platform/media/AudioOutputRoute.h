#pragma once
#include <memory>

namespace lumora {

class AudioSink;

// Where new audio queues play and how fast. `speed` 1 plays at the stream's real rate, 4 at four
// times that, 0 hands buffers over as fast as they come (a test counts without waiting).
// Without a sink, queues play into a NullSink of their own.
struct AudioOutputRoute {
    std::shared_ptr<AudioSink> sink;
    double speed = 1.0;
};

// The route each queue takes when it is created; process-wide, safe from any thread.
void setAudioOutputRoute(AudioOutputRoute route);
AudioOutputRoute audioOutputRoute();

} // namespace lumora
