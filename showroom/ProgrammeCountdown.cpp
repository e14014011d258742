/*
 * Counts whole seconds down with a repeating timer whose callback holds a bare `this`, which is
 * why the destructor has to stop it.
 */
#include "showroom/ProgrammeCountdown.h"

#include "platform/foundation/RunLoop.h"

#include <cstdio>

using namespace lumora;

ProgrammeCountdown::~ProgrammeCountdown()
{
    stop();
}

bool ProgrammeCountdown::qualifies(int64_t now, int64_t showTime)
{
    return now < showTime && showTime - now <= 3600;
}

std::string ProgrammeCountdown::text(int s)
{
    char shown[64];
    // 754 gives the digits 1, 2, 3 and 4, so "12分34秒"; 3600 still fits as "60分00秒".
    std::snprintf(shown, sizeof shown, "%d%d分%d%d秒", s / 600, (s / 60) % 10, (s % 60) / 10, s % 10);
    return shown;
}

void ProgrammeCountdown::start(int seconds, Show show, Ended ended)
{
    stop();
    m_secondCount = seconds;
    m_show = std::move(show);
    m_ended = std::move(ended);
    m_timer = Timer::scheduled(std::chrono::seconds(1), true, [this](Timer&) { tick(); }, RunLoopMode::Common);
}

void ProgrammeCountdown::stop()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

bool ProgrammeCountdown::isRunning() const
{
    return m_timer && m_timer->isValid();
}

void ProgrammeCountdown::tick()
{
    if (m_secondCount <= 0) {
        stop();
        // Called on a copy and after stop: the handler may start a new countdown, which replaces
        // m_ended while it runs.
        if (auto ended = m_ended)
            ended();
        return;
    }
    if (m_show)
        m_show(text(m_secondCount));
    --m_secondCount;
}
