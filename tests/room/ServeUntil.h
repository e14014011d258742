#pragma once
#include "platform/foundation/RunLoop.h"
#include "tests/testkit/ExchangeWait.h"

#include <chrono>
#include <functional>

namespace lumora {

// The stand-in's servers change on their own threads, which do not wake the main loop: serves
// the loop in short slices and looks again after each, for at most `timeout` of real time.
inline bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kExchangeWait)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        RunLoop::main().runUntil(done, std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace lumora
