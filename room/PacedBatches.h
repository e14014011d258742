#pragma once
#include "platform/foundation/Clock.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <string>

// Hands items over in batches, so that what each batch costs the receiver (a chat page's
// repaint) comes at a steady pace whatever the rate the items come at. Each interval earns a
// batch, and up to kBurst batches earned while items were scarce can be spent at once: an item
// that comes after a quiet interval goes at the end of its turn, while faster items wait for
// the next batch earned. A flood need not wait for the pace: once `full` items wait, they go as
// soon as `leastGap` has passed since the last batch, so that no item waits long however many
// come. Nothing is lost or reordered.
class PacedBatches {
public:
    using Deliver = std::function<void(const std::deque<std::string>& batch)>;
    static constexpr double kBurst = 2;

    struct Flood {
        size_t full = std::numeric_limits<size_t>::max();
        lumora::Clock::Duration leastGap{};
    };

    PacedBatches(lumora::Clock::Duration interval, Deliver deliver);
    PacedBatches(lumora::Clock::Duration interval, Deliver deliver, Flood flood);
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
    Flood m_flood;
    std::deque<std::string> m_waiting;
    // Batches that may go now (0 to kBurst), as of m_earnedAt.
    double m_earned = kBurst;
    lumora::Clock::TimePoint m_earnedAt = lumora::Clock::now();
    lumora::Clock::TimePoint m_lastBatchAt{};
    bool m_scheduled = false;
    bool m_floodScheduled = false;

    // Brings m_earned up to now.
    void earn();
    void schedule(lumora::Clock::Duration wait);
};
