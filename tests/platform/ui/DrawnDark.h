#pragma once
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/DarkPixels.h"
#include "tests/platform/ui/WebLoadRecorder.h"

namespace lumora {

// Whether the view comes to be drawn with more than `least` dark pixels in the rectangle (in
// pixels, at 2x) within kPageWait. A page's picture reaches its view a while after its load
// finished, the later the busier the machine: it is waited for, never given a fixed time.
inline bool comesDrawnDark(UIView& view, int x0, int y0, int x1, int y1, int least)
{
    return RunLoop::main().runUntil(
        [&] {
            const auto image = ViewRenderer::render(view);
            return image && darkPixels(*image, x0, y0, x1, y1) > least;
        },
        kPageWait);
}

} // namespace lumora
