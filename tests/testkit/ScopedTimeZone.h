#pragma once
// The device's time zone (a TZ value such as "CST-8") for as long as the object lives.
#include "tests/testkit/ScopedVariable.h"

#include <ctime>
#include <optional>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_zone(std::in_place, "TZ", zone) { tzset(); }
    ~ScopedTimeZone()
    {
        m_zone.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedVariable> m_zone;
};
