#pragma once
#include <cstddef>

namespace lumora {

struct AudioStreamBasicDescription;

// Where an audio queue's output ends up: the sound device's stand-in.
// Called on the queue's pull thread; begin() before the first write of a queue, end() when the
// queue is disposed.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void begin(const AudioStreamBasicDescription& format) = 0;
    virtual void write(const void* bytes, size_t size) = 0;
    virtual void end() = 0;
};

} // namespace lumora
