#include "tests/player/front/FrontTestKit.h"

#include "platform/foundation/RunLoop.h"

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

} // namespace lumora::test
