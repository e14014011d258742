/*
 * Collects items and hands them over in batches through a main run loop timer. An added item
 * starts the timer if none is pending, with a wait worked out from the earned credit; a flood
 * replaces that timer with an earlier or later one. When it fires, the batch is taken, the credit
 * is spent and the receiver is called.
 */
#include "room/PacedBatches.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr const char* kSelector = "flush";

} // namespace

PacedBatches::PacedBatches(Clock::Duration interval, Deliver deliver) : PacedBatches(interval, std::move(deliver), Flood{})
{
}

PacedBatches::PacedBatches(Clock::Duration interval, Deliver deliver, Flood flood)
    : m_interval(interval), m_deliver(std::move(deliver)), m_flood(flood)
{
}

// The pending timer's closure holds a bare pointer to this object, so it must not outlive it.
PacedBatches::~PacedBatches() { RunLoop::main().cancelPerforms(this); }

void PacedBatches::add(std::string item)
{
    m_waiting.push_back(std::move(item));
    // Without the flag, each further item of a flood would set the timer again.
    if (m_waiting.size() >= m_flood.full && !m_floodScheduled) {
        const auto gapLeft = m_lastBatchAt + m_flood.leastGap - Clock::now();
        schedule(std::max(Clock::Duration::zero(), gapLeft));
        m_floodScheduled = true;
        return;
    }
    if (m_scheduled)
        return;
    earn();
    // With 0.25 of a batch earned and an interval of 1000 ms, the wait is 750 ms.
    schedule(m_earned >= 1 ? Clock::Duration::zero()
                           : std::chrono::ceil<Clock::Duration>(m_interval * (1 - m_earned)));
}

void PacedBatches::schedule(Clock::Duration wait)
{
    if (m_scheduled)
        RunLoop::main().cancelPerforms(this, kSelector);
    // Common: the lines keep coming while a scroll view is dragged.
    RunLoop::main().performAfter(wait, this, kSelector, [this] { flush(); }, RunLoopMode::Common);
    m_scheduled = true;
}

void PacedBatches::earn()
{
    const auto now = Clock::now();
    m_earned = std::min(kBurst, m_earned + std::chrono::duration<double>(now - m_earnedAt) /
                                               std::chrono::duration<double>(m_interval));
    m_earnedAt = now;
}

void PacedBatches::flush()
{
    const auto batch = takeWaiting();
    if (batch.empty())
        return;
    earn();
    // A batch out of turn (a flood, a flush) spends what was earned, never more: the next
    // item then waits one interval at most.
    m_earned = std::max(0.0, m_earned - 1);
    m_lastBatchAt = Clock::now();
    // Delivery comes last, when the state is settled, so an item added by the receiver starts a
    // new batch.
    m_deliver(batch);
}

std::deque<std::string> PacedBatches::takeWaiting()
{
    if (m_scheduled)
        RunLoop::main().cancelPerforms(this, kSelector);
    m_scheduled = m_floodScheduled = false;
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    return waiting;
}
