#pragma once
#include <cstddef>

namespace lumora {

struct AudioStreamBasicDescription;

// Where captured sound comes from: the microphone's stand-in. Called on the capturing thread.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills up to `size` bytes of PCM in `format`; fewer, down to 0, once the input has run out.
    virtual size_t read(void* bytes, size_t size, const AudioStreamBasicDescription& format) = 0;
};

} // namespace lumora
