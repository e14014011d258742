// One decoded 720p picture to what the room's picture view shows (640 x 480 pixels, the
// picture fitted inside): converted on the CPU by libswscale at the drawn size, or drawn by GL
// (on this machine's GL, whichever it is) and read back. CPU time per picture; the GL case is
// skipped where there is no GL.
#include "player/engine/DecodedFrame.h"
#include "player/front/VideoOutput.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A 1280x720 picture with a gradient, so that nothing is uniform.
struct Picture720p {
    std::vector<uint8_t> y = std::vector<uint8_t>(1280 * 720), u = std::vector<uint8_t>(640 * 360),
                         v = std::vector<uint8_t>(640 * 360);
    DecodedFrame frame{};
    Picture720p()
    {
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = uint8_t(i * 7 / 1280);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = uint8_t(i % 640);
            v[i] = uint8_t(i / 640);
        }
        frame.size = 1280;
        frame.height = 720;
        frame.y = y.data();
        frame.u = u.data();
        frame.v = v.data();
    }
};

void BM_Picture720pToView(benchmark::State& state)
{
    const auto drawing = state.range(0) ? VideoOutput::Drawing::gles : VideoOutput::Drawing::automatic;
    auto output = VideoOutput::create(640, 480, drawing);
    if (!output)
        return state.SkipWithError("no GL here");
    Picture720p picture;
    for (auto _ : state) {
        ++picture.frame.pts; // a new picture each time
        output->draw(picture.frame);
    }
    state.counters["gles"] = output->drawsWithGles();
}
BENCHMARK(BM_Picture720pToView)->ArgName("gles")->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
