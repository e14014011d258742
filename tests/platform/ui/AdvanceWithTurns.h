#pragma once
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace lumora {

// Moves the manual clock on as a loop free to hear the outside would: a turn serving the outside
// events (a page's answers among them) at least every 50 ms on the way.
inline void advanceWithTurns(Clock::Duration by)
{
    const auto end = Clock::now() + by;
    while (Clock::now() < end) {
        RunLoop::main().runPending();
        RunLoop::main().advance(std::min<Clock::Duration>(seconds(0.05), end - Clock::now()));
    }
}

} // namespace lumora
