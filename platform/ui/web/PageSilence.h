#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace lumora {

class RunQueueWait;

// How long a page's process has kept silent while something is awaited of it, counted only in
// time the main loop was free to hear it and the page's process was not waiting for a core. The
// count moves on in short steps, each a turn of the loop of its own: a step with no turn serving
// the outside events since the step before counts for nothing, for what the page said meanwhile
// may not have been heard yet; a step that finds the page answered something since the last
// starts the count again. Of a step's time, what the page's threads waited for a core
// (RunQueueWait) counts for nothing; a step that comes late by more than the loop's own thread
// waited for a core (the loop was held by other work, or the whole program was stopped) counts
// nothing at all, and one late for that wait counts, but leaves it to the next to end the count.
// Where those waits are not known, a step that comes late counts nothing. Once the silence
// reaches the patience, `tooLong` is called, and the count stops.
class PageSilence {
public:
    // The time between steps, and how much after its time a step is late.
    static constexpr auto kStep = seconds(0.25);
    static constexpr auto kLate = seconds(0.1);

    // `awaited`: whether the page owes an answer now; `answers`: how many it has given so far,
    // or empty where the page's answers are not counted; `process`: the page's process, 0 when
    // not known; `waits`: where the waits for a core are read.
    PageSilence(Clock::Duration patience, std::function<bool()> awaited, std::function<uint64_t()> answers,
                std::function<pid_t()> process, std::function<void()> tooLong,
                const RunQueueWait& waits);
    ~PageSilence();
    PageSilence(const PageSilence&) = delete;
    PageSilence& operator=(const PageSilence&) = delete;

    // Counts from nothing (again, when counting already).
    void start();
    // Counts from nothing unless counting already.
    void keepCounting();
    void stop();
    bool counting() const { return m_counting; }

private:
    void scheduleStep();
    void step();
    uint64_t answers() const { return m_answers ? m_answers() : 0; }
    struct Waits {
        Clock::Duration loop;
        Clock::Duration page;
    };
    std::optional<Waits> waitsNow() const;
    // What the step ending `now` adds to the silence (less than nothing when the page's wait,
    // counted as its threads got their cores, came after the time it took from).
    std::optional<Clock::Duration> stepCounts(Clock::TimePoint now, const std::optional<Waits>& waits) const;

    Clock::Duration m_patience;
    std::function<bool()> m_awaited;
    std::function<uint64_t()> m_answers;
    std::function<pid_t()> m_process;
    std::function<void()> m_tooLong;
    const RunQueueWait& m_waits;
    bool m_counting = false;
    Clock::Duration m_silence{};
    Clock::TimePoint m_lastStep{};
    Clock::TimePoint m_stepDue{};
    uint64_t m_answersSeen = 0;
    uint64_t m_outsideTurnsSeen = 0;
    std::optional<Waits> m_waitsSeen;
    bool m_reachedLate = false; // the last step reached the patience, late
};

} // namespace lumora
