#include "tests/player/front/FrontTestKit.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cstdlib>

namespace lumora::test {

Rgb pixelAt(const LMPlayerView& view, double x, double y)
{
    const auto rgba = view.readPixels();
    const int px = int(x * (view.backingWidth() - 1)), py = int(y * (view.backingHeight() - 1));
    const size_t at = (size_t(py) * view.backingWidth() + px) * 4;
    return at + 2 < rgba.size() ? Rgb{rgba[at], rgba[at + 1], rgba[at + 2]} : Rgb{-1, -1, -1};
}

bool tickUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + realTimeout;
    while (!done() && steady_clock::now() < deadline) {
        RunLoop::main().advance(milliseconds(50));
        RunLoop::main().runUntil(done, milliseconds(10));
    }
    return done();
}

void LevelSink::write(const void* bytes, size_t size)
{
    const auto* samples = static_cast<const int16_t*>(bytes);
    int loudest = 0;
    for (size_t i = 0; i < size / 2; ++i)
        loudest = std::max(loudest, std::abs(int(samples[i])));
    // Only this buffer's own level is added, so a reset in between is never undone.
    int seen = m_peak;
    while (loudest > seen && !m_peak.compare_exchange_weak(seen, loudest)) {
    }
    NullSink::write(bytes, size);
}

int peakAfter(LevelSink& sink, const std::function<void()>& change, uint64_t bytes)
{
    change();
    // A buffer on its way to the sink when the volume changed may still be at the old level.
    const auto played = [&](uint64_t count) {
        const uint64_t until = sink.bytes() + count;
        return tickUntil([&] { return sink.bytes() >= until; }, std::chrono::seconds(20));
    };
    if (!played(bytes / 4))
        return -1;
    sink.reset();
    return played(bytes) ? sink.peak() : -1;
}

} // namespace lumora::test
