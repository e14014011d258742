#include "room/PacedBatches.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr const char* kSelector = "flush";

} // namespace

PacedBatches::PacedBatches(Clock::Duration interval, Deliver deliver)
    : m_interval(interval), m_deliver(std::move(deliver))
{
}

PacedBatches::~PacedBatches() { RunLoop::main().cancelPerforms(this); }

void PacedBatches::add(std::string item)
{
    m_waiting.push_back(std::move(item));
    if (m_scheduled)
        return;
    const auto now = Clock::now();
    const auto due = m_lastBatch ? std::max(*m_lastBatch + m_interval, now) : now;
    // Common: the lines keep coming while a scroll view is dragged.
    RunLoop::main().performAfter(due - now, this, kSelector, [this] { flush(); }, RunLoopMode::Common);
    m_scheduled = true;
}

void PacedBatches::flush()
{
    const auto batch = takeWaiting();
    if (batch.empty())
        return;
    m_lastBatch = Clock::now();
    m_deliver(batch);
}

std::deque<std::string> PacedBatches::takeWaiting()
{
    if (m_scheduled)
        RunLoop::main().cancelPerforms(this, kSelector);
    m_scheduled = false;
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    return waiting;
}
