#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>

namespace lumora {

// How long a page's process has kept silent while something is awaited of it, counted only in
// time the main loop was free to hear it. The count moves on in short steps, each a turn of the
// loop of its own: a step that comes late (the loop was held by other work, or the whole program
// was stopped), or with no turn serving the outside events since the step before, counts for
// nothing, for what the page said meanwhile may not have been heard yet; a step that finds the
// page answered something since the last starts the count again. Once the silence reaches the
// patience, `tooLong` is called, and the count stops.
class PageSilence {
public:
    // The time between steps, and how much after its time a step is late.
    static constexpr auto kStep = seconds(0.25);
    static constexpr auto kLate = seconds(0.1);

    // `awaited`: whether the page owes an answer now; `answers`: how many it has given so far,
    // or empty where the page's answers are not counted.
    PageSilence(Clock::Duration patience, std::function<bool()> awaited, std::function<uint64_t()> answers,
                std::function<void()> tooLong);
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

    Clock::Duration m_patience;
    std::function<bool()> m_awaited;
    std::function<uint64_t()> m_answers;
    std::function<void()> m_tooLong;
    bool m_counting = false;
    Clock::Duration m_silence{};
    Clock::TimePoint m_lastStep{};
    Clock::TimePoint m_stepDue{};
    uint64_t m_answersSeen = 0;
    uint64_t m_outsideTurnsSeen = 0;
};

} // namespace lumora
