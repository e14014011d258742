#pragma once
#include <memory>

namespace lumora {

class AudioSink;
class AudioSource;

// What capturing units and input queues record and where the RemoteIO unit's output goes.
// Without a microphone they capture silence; without a speaker the output is dropped.
// `speed` paces the capture like AudioOutputRoute's (0: as fast as the source gives).
struct AudioInputRoute {
    std::shared_ptr<AudioSource> microphone;
    std::shared_ptr<AudioSink> speaker;
    double speed = 1.0;
};

// The route each unit or input queue takes when it starts; process-wide, safe from any thread.
void setAudioInputRoute(AudioInputRoute route);
AudioInputRoute audioInputRoute();

} // namespace lumora
