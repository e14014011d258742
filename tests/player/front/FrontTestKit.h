#pragma once
#include "player/front/LMPlayerView.h"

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

} // namespace lumora::test
