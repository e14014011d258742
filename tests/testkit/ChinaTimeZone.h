#pragma once
// The device's time zone while it lives: China, eight hours east of UTC, no summer time. The
// zone before it comes back afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ChinaTimeZone {
public:
    ChinaTimeZone()
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    ~ChinaTimeZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ChinaTimeZone(const ChinaTimeZone&) = delete;
    ChinaTimeZone& operator=(const ChinaTimeZone&) = delete;

private:
    std::optional<std::string> m_saved;
};
