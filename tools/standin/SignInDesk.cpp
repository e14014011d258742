/*
 * Keeps a monthly attendance sheet for users and turns a first sign-in of the day into a prize
 * draw. The handlers registered in the constructor take the lock, ask the sessions for the caller,
 * work out today, and then read or change the day set that signedDays() finds for that user and
 * month. The size of that set picks the prize band, while the day of the month picks the winning
 * card. now() feeds both the calendar day and the reply's server time, so a time given to setNow()
 * moves the two together.
 */
#include "tools/standin/SignInDesk.h"

#include "platform/foundation/Clock.h"
#include "tools/standin/MethodArgs.h"

#include <chrono>
#include <ctime>

namespace lumora {
namespace {

using json = nlohmann::json;

// The band of `n` signed days, this one included.
const char* bandOf(int n)
{
    // The bounds belong to the lower band: the 5th sign-in still draws from "5", the 6th from
    // "15", the 16th from "25" and the 26th from "31".
    if (n <= 5)
        return "5";
    if (n <= 15)
        return "15";
    return n <= 25 ? "25" : "31";
}

// An empty name makes a blank card. A named one takes its picture from its place on the table, so
// the award on card 4 shows 4.png whatever its name. ${WEB_ROOT} is one of the marks
// StandinService passes along with a call.
json award(const std::string& info, int index)
{
    if (info.empty())
        return {{"info", "谢谢参与"}, {"type", "empty"}, {"url", ""}};
    return {{"info", info}, {"type", "gift"}, {"url", "${WEB_ROOT}img/award/" + std::to_string(index) + ".png"}};
}

} // namespace

SignInDesk::SignInDesk(ServiceMethods& methods) : m_methods(methods)
{
    // The handlers hold `this`, so the desk must stay where it is for as long as `methods` can
    // answer calls.
    methods.handle("MobileService.UserService.getUserDayRecordInfo", [this](const MethodCall& c) { return dayRecord(c); });
    methods.handle("MobileService.UserService.getRecordStatus", [this](const MethodCall& c) { return recordStatus(c); });
    methods.handle("MobileService.UserService.logUserDayRecord", [this](const MethodCall& c) { return signIn(c); });
    // The bands are constant, so this handler needs neither the desk nor its lock.
    methods.handle("MobileService.UserService.getAwardList", [](const MethodCall&) { return success(awardBands()); });
}

json SignInDesk::awardBands()
{
    // signIn() lays these names on the even cards 0, 2, 4, 6 and 8, so a band can hold five names
    // at most; it must also hold at least one, since the draw divides by their number.
    return {{"5", {"玫瑰", "棒棒糖"}},
            {"15", {"玫瑰", "棒棒糖", "香吻"}},
            {"25", {"香吻", "钻戒", "跑车"}},
            {"31", {"钻戒", "跑车", "游艇", "城堡"}}};
}

void SignInDesk::setNow(std::optional<int64_t> secondsSince1970)
{
    std::lock_guard lock(m_mutex);
    m_now = secondsSince1970;
}

int64_t SignInDesk::now() const
{
    // A set time stands still until setNow() is called again; an empty one brings the clock back.
    return m_now ? *m_now : static_cast<int64_t>(Clock::timeIntervalSince1970());
}

SignInDesk::Day SignInDesk::today() const
{
    using namespace std::chrono;
    // The day as the machine's zone has it, which is the device's: the client marks today by it.
    const std::time_t time = static_cast<std::time_t>(now());
    std::tm local{};
    localtime_r(&time, &local);
    // tm counts years from 1900 and months from 0, hence the two additions.
    const year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                              day(static_cast<unsigned>(local.tm_mday))};
    // The calendar's last day of this month gives its length, leap years included: 29 for February
    // 2028.
    const year_month_day_last last(date.year(), month_day_last(date.month()));
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(static_cast<unsigned>(last.day()))};
}

std::set<int>& SignInDesk::signedDays(const std::string& userId, const Day& day)
{
    // The month is part of the key, so the count behind the bands starts at zero in a new month.
    // Looking up an unknown key adds an empty set, and the reference stays good while other users'
    // sets are added.
    return m_signed[userId + "/" + std::to_string(day.year) + "-" + std::to_string(day.month)];
}

void SignInDesk::addSignedDays(const std::string& userId, const std::vector<int>& days)
{
    std::lock_guard lock(m_mutex);
    std::set<int>& month = signedDays(userId, today());
    month.insert(days.begin(), days.end());
}

std::vector<json> SignInDesk::awardsOf(const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_awards.find(userId);
    return found == m_awards.end() ? std::vector<json>{} : found->second;
}

json SignInDesk::dayRecord(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    const std::string user = m_methods.sessions().userOf(call.sid);
    if (user.empty())
        return refusal(8, "请先登录");
    const Day day = today();
    const std::set<int>& month = signedDays(user, day);
    const int count = static_cast<int>(month.size());
    json reply = success({{"allDayNum", day.daysInMonth},
                          {"dayNum", count},
                          {"precent", std::min(99, 40 + count * 2)},
                          {"records", json(month)}});
    reply["servertime"] = now();
    return reply;
}

json SignInDesk::recordStatus(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    // Without a session nobody has signed in.
    const std::string user = m_methods.sessions().userOf(call.sid);
    const Day day = today();
    // The test for a user comes first, so that a call without a session does not add a set under
    // an empty name.
    json reply = success({{"isRecord", !user.empty() && signedDays(user, day).count(day.day) > 0}});
    reply["servertime"] = now();
    return reply;
}

json SignInDesk::signIn(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    const std::string user = m_methods.sessions().userOf(call.sid);
    if (user.empty())
        return refusal(8, "请先登录");
    const Day day = today();
    std::set<int>& month = signedDays(user, day);
    // The insertion is itself the test: a day already in the set ends the call here, before a
    // draw, so a repeated call adds no second award.
    if (!month.insert(day.day).second)
        return refusal(0, kSignedAlready);
    // The even cards hold the band's awards, the others blanks; the draw, one of the awards, is
    // fixed by the day, so that runs repeat.
    const json names = awardBands()[bandOf(static_cast<int>(month.size()))];
    json cards = json::array();
    for (int i = 0; i < kCards; ++i)
        cards.push_back(award(i % 2 == 0 && i / 2 < static_cast<int>(names.size()) ? names[i / 2].get<std::string>() : "", i));
    // Doubling the remainder lands on an even card that has a name. A 7th sign-in on the 20th uses
    // band "15" with three names: 20 % 3 is 2, so card 4 wins, the third name.
    const json lucky = cards[(day.day % names.size()) * 2];
    m_awards[user].push_back(lucky);
    json reply = success({{"allAward", cards}, {"luckyAward", lucky}});
    reply["servertime"] = now();
    return reply;
}

} // namespace lumora
