#pragma once
// What the show room's benchmarks share: the stand-in service on loopback that the client points
// at, with the sound played into a counting sink, and a look at the drawn picture.
#include "bench/ClientOnStandin.h"
#include "player/front/LMPlayerView.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::bench {

struct StandinLoopback : ClientOnStandin {
    StandinLoopback()
    {
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
    }
};

// The middle row of the drawn picture: enough to tell one picture of the test clip from another.
inline std::vector<uint8_t> middleRow(const LMPlayerView& view)
{
    const auto pixels = view.readPixels();
    const size_t width = size_t(view.backingWidth()) * 4;
    const size_t row = size_t(view.backingHeight() / 2) * width;
    if (row + width > pixels.size())
        return {};
    return {pixels.begin() + long(row), pixels.begin() + long(row + width)};
}

// Something other than black is drawn across the middle row.
inline bool pictureShown(const LMPlayerView& view)
{
    const auto row = middleRow(view);
    for (size_t x = 0; x + 2 < row.size(); x += 4)
        if (row[x] + row[x + 1] + row[x + 2] > 60)
            return true;
    return false;
}

} // namespace lumora::bench
