#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumora {
class Timer;
}

// The minutes and seconds to a programme's start, ticking once a second on the main loop
// (also while a list scrolls). The first tick comes a second after the start and shows the
// whole time; the tick after the one that showed 00分01秒 reports the end instead.
class ProgrammeCountdown {
public:
    using Show = std::function<void(const std::string& text)>;
    using Ended = std::function<void()>;

    ~ProgrammeCountdown();

    // A start within the coming hour: after `now`, at most 3600 seconds on.
    static bool qualifies(int64_t now, int64_t showTime);
    // "MM分SS秒", two digits each.
    static std::string text(int seconds);

    // Replaces a running countdown.
    void start(int seconds, Show show, Ended ended);
    void stop();
    bool isRunning() const;
    int secondCount() const { return m_secondCount; }

private:
    void tick();

    std::shared_ptr<lumora::Timer> m_timer;
    int m_secondCount = 0;
    Show m_show;
    Ended m_ended;
};
