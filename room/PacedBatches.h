#pragma once
#include "platform/foundation/Clock.h"

#include <deque>
#include <functional>
#include <string>

// Hands items over in batches, one batch an interval on the platform clock on average, so that
// what each batch costs the receiver (a chat page's repaint) comes at a steady pace whatever
// the rate the items come at. Each interval earns a batch, and up to kBurst batches earned
// while items were scarce can be spent at once: an item that comes after a quiet interval, or
// at about the pace, goes at the end of its turn, while faster items wait for the next batch
// earned. Nothing is lost or reordered.
class PacedBatches {
public:
    using Deliver = std::function<void(const std::deque<std::string>& batch)>;
    static constexpr double kBurst = 2;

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
    // Batches that may go now (at most kBurst; below zero after flushes out of turn), as of m_earnedAt.
    double m_earned = kBurst;
    lumora::Clock::TimePoint m_earnedAt = lumora::Clock::now();
    bool m_scheduled = false;

    // Brings m_earned up to now.
    void earn();
};
