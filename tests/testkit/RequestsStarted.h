#pragma once
// Waiting on the client's own requests rather than on real time.
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkThread.h"
#include "tests/testkit/ExchangeWait.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

// The requests the client starts from the moment this is made (those of earlier tests, whose
// deliveries a tear-down may have discarded, do not count).
class RequestsStarted {
public:
    // Serves the main loop until no more than `leftOpen` of them are unhandled, each other having
    // run its completion or been cancelled (bounded real time).
    bool waitUntilHandled(size_t leftOpen = 0) const
    {
        return lumora::RunLoop::main().runUntil(
            [&] { return lumora::net::NetworkThread::shared().unfinishedSince(m_first) <= leftOpen; },
            kExchangeWait);
    }
    // How many of them were started, now.
    size_t started() const { return size_t(lumora::net::NetworkThread::shared().nextRequestId() - m_first); }
    // How many of them have neither run their completion nor been cancelled, now.
    size_t unhandled() const { return lumora::net::NetworkThread::shared().unfinishedSince(m_first); }

private:
    uint64_t m_first = lumora::net::NetworkThread::shared().nextRequestId();
};
