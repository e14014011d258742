#pragma once
// The device's time zone (a TZ value such as "CST-8") for as long as the object lives.
#include "platform/foundation/ProcessEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* was = std::getenv("TZ"))
            m_was = was;
        lumora::ProcessEnvironment::set("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_was)
            lumora::ProcessEnvironment::set("TZ", *m_was);
        else
            lumora::ProcessEnvironment::unset("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_was;
};
