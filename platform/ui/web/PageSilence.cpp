#include "platform/ui/web/PageSilence.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/RunQueueWait.h"

#include <algorithm>
#include <unistd.h>

namespace lumora {

namespace {
constexpr const char* kStepSelector = "pageSilenceStep";
}

PageSilence::PageSilence(Clock::Duration patience, std::function<bool()> awaited, std::function<uint64_t()> answers,
                         std::function<pid_t()> process, std::function<void()> tooLong, const RunQueueWait& waits)
    : m_patience(patience), m_awaited(std::move(awaited)), m_answers(std::move(answers)), m_process(std::move(process)),
      m_tooLong(std::move(tooLong)), m_waits(waits)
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
    m_waitsSeen = waitsNow();
    m_reachedLate = false;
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

// The last step comes when the patience would run out, not a step later. A step that counted
// less than its time (the page's process waited for a core) leaves some patience still: steps
// stay a fifth of a step apart at least, lest they come ever closer for ever less.
void PageSilence::scheduleStep()
{
    const auto delay = std::clamp(m_patience - m_silence, Clock::Duration(kStep / 5), Clock::Duration(kStep));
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
    const auto waits = waitsNow();
    const auto counts = stepCounts(now, waits);
    if (answered != m_answersSeen) {
        m_answersSeen = answered;
        m_silence = {};
    } else if (heard && counts) {
        m_silence = std::max(Clock::Duration{}, m_silence + *counts);
    }
    m_lastStep = now;
    m_waitsSeen = waits;
    // A step late for the loop's wait for a core comes before the loop has served what came
    // meanwhile: the step after it, which comes after that, tells.
    const bool late = now - m_stepDue > kLate;
    const bool tells = heard && counts && (!late || m_reachedLate);
    m_reachedLate = m_silence >= m_patience && heard && counts && late;
    if (m_silence >= m_patience && tells) {
        stop();
        m_tooLong();
        return;
    }
    scheduleStep();
}

std::optional<PageSilence::Waits> PageSilence::waitsNow() const
{
    const auto page = m_waits.ofProcess(m_process ? m_process() : 0);
    const auto loop = m_waits.ofThread(getpid(), gettid());
    if (!page || !loop)
        return std::nullopt;
    return Waits{*loop, *page};
}

std::optional<Clock::Duration> PageSilence::stepCounts(Clock::TimePoint now, const std::optional<Waits>& waits) const
{
    const auto took = now - m_lastStep;
    const auto late = now - m_stepDue;
    if (!waits || !m_waitsSeen)
        return late <= kLate ? std::optional(took) : std::nullopt;
    // A thread that ended takes its wait out of the sum: that is no wait of the step's.
    const auto loopWaited = std::max(Clock::Duration{}, waits->loop - m_waitsSeen->loop);
    const auto pageWaited = std::max(Clock::Duration{}, waits->page - m_waitsSeen->page);
    if (late - loopWaited > kLate)
        return std::nullopt;
    return took - pageWaited;
}

} // namespace lumora
