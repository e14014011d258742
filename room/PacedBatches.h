#pragma once
#include "platform/foundation/Clock.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

// Hands items over in batches, at most one batch an interval on the platform clock, so that
// what each batch costs the receiver (a chat page's repaint) comes at a steady pace whatever
// the rate the items come at. The first item after a quiet interval goes at the end of its
// turn; those that follow wait for the interval since the last batch to pass. Nothing is lost
// or reordered.
class PacedBatches {
public:
    using Deliver = std::function<void(const std::deque<std::string>& batch)>;

    PacedBatches(lumora::Clock::Duration interval, Deliver deliver);
    ~PacedBatches();
    PacedBatches(const PacedBatches&) = delete;
    PacedBatches& operator=(const PacedBatches&) = delete;

    void add(std::string item);
    // Hands over what waits now, if anything.
    void flush();
    // What waits, taken back from the next batch.
    std::deque<std::string> takeWaiting();

private:
    lumora::Clock::Duration m_interval;
    Deliver m_deliver;
    std::deque<std::string> m_waiting;
    std::optional<lumora::Clock::TimePoint> m_lastBatch;
    bool m_scheduled = false;
};
