#include "platform/ui/web/PageSilence.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace lumora {

namespace {
constexpr const char* kStepSelector = "pageSilenceStep";
}

PageSilence::PageSilence(Clock::Duration patience, std::function<bool()> awaited, std::function<uint64_t()> answers,
                         std::function<void()> tooLong)
    : m_patience(patience), m_awaited(std::move(awaited)), m_answers(std::move(answers)), m_tooLong(std::move(tooLong))
{
}

PageSilence::~PageSilence() { stop(); }

void PageSilence::start()
{
    stop();
    m_counting = true;
    m_silence = {};
    m_lastStep = Clock::now();
    m_answersSeen = answers();
    m_outsideTurnsSeen = RunLoop::main().outsideTurns();
    scheduleStep();
}

void PageSilence::keepCounting()
{
    if (!m_counting)
        start();
}

void PageSilence::stop()
{
    m_counting = false;
    RunLoop::main().cancelPerforms(this, kStepSelector);
}

// The last step comes when the patience would run out, not a step later.
void PageSilence::scheduleStep()
{
    const auto delay = std::min<Clock::Duration>(kStep, m_patience - m_silence);
    m_stepDue = m_lastStep + delay;
    RunLoop::main().performAfter(delay, this, kStepSelector, [this] { step(); });
}

void PageSilence::step()
{
    if (!m_awaited()) {
        stop();
        return;
    }
    const auto now = Clock::now();
    // The page's answers come with the outside events: time in which the loop served none (the
    // manual clock moved on alone) was no time to hear it.
    const uint64_t turns = RunLoop::main().outsideTurns();
    const bool heard = turns != m_outsideTurnsSeen;
    m_outsideTurnsSeen = turns;
    const uint64_t answered = answers();
    if (answered != m_answersSeen) {
        m_answersSeen = answered;
        m_silence = {};
    } else if (heard && now - m_stepDue <= kLate) {
        m_silence += now - m_lastStep;
    }
    m_lastStep = now;
    if (m_silence >= m_patience) {
        stop();
        m_tooLong();
        return;
    }
    scheduleStep();
}

} // namespace lumora
