#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumora {

// The daily sign-in: once a day per user, on the service's day (its clock, or the time a test
// sets, in the zone of the machine it runs on, as a service in the device's own country would). Keeps each user's signed days of the month, answers the day record, the
// award bands, the day's state, and draws the lottery of a sign-in: the nine cards of the band
// of days signed and the award won, which goes into the user's awards. Calls need a session.
// Thread-safe.
class SignInDesk {
public:
    static constexpr int kCards = 9;
    // The refusal of a second sign-in on one day.
    static constexpr const char* kSignedAlready = "今天已经签到过了";

    explicit SignInDesk(ServiceMethods& methods);

    // The service's time from now on, in seconds since 1970; nothing goes back to the clock.
    void setNow(std::optional<int64_t> secondsSince1970);
    // Marks days of the current month signed for the user, as earlier sign-ins would have.
    void addSignedDays(const std::string& userId, const std::vector<int>& days);
    // The awards the user has won, in order (each an award record).
    std::vector<nlohmann::json> awardsOf(const std::string& userId) const;
    // The award names of each band ("5", "15", "25", "31").
    static nlohmann::json awardBands();

private:
    struct Day {
        int year = 0;
        int month = 0;
        int day = 0;
        int daysInMonth = 0;
    };

    nlohmann::json dayRecord(const MethodCall& call);
    nlohmann::json recordStatus(const MethodCall& call);
    nlohmann::json signIn(const MethodCall& call);

    // Under the lock.
    int64_t now() const;
    Day today() const;
    std::set<int>& signedDays(const std::string& userId, const Day& day);

    ServiceMethods& m_methods;
    mutable std::mutex m_mutex;
    std::optional<int64_t> m_now;
    std::map<std::string, std::set<int>> m_signed; // "<user>/<year>-<month>" -> days
    std::map<std::string, std::vector<nlohmann::json>> m_awards;
};

} // namespace lumora
