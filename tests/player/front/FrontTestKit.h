#pragma once
#include "player/front/LMPlayerView.h"
#include "platform/media/NullSink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace lumora::test {

struct Rgb {
    int r, g, b;
};

// The drawn pixel at a fraction of the view's width and height.
Rgb pixelAt(const LMPlayerView& view, double x, double y);

// Moves the manual clock on in render ticks while the engine's real threads work, until
// `done` holds or `realTimeout` has passed.
bool tickUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout = std::chrono::seconds(10));

// Keeps the loudest 16-bit sample played since the last reset, and counts as NullSink does.
class LevelSink : public NullSink {
public:
    void write(const void* bytes, size_t size) override;
    void reset() { m_peak = 0; }
    int peak() const { return m_peak; }

private:
    std::atomic<int> m_peak{0};
};

// Makes a change of the sound's level (such as the process-wide volume), then answers the
// loudest sample `sink` hears over `bytes` played once the change has reached the sink; -1 when
// that much was not played in time.
int peakAfter(LevelSink& sink, const std::function<void()>& change, uint64_t bytes);

} // namespace lumora::test
