#include "tools/standin/ProgrammeDesk.h"

#include "platform/foundation/Clock.h"
#include "tools/standin/MethodArgs.h"

namespace lumora {
namespace {

using json = nlohmann::json;

constexpr int kListed = 14;
constexpr long long kWeek = 7 * 24 * 3600;
const char* const kGuests[] = {"林夕", "周迅", "陈奕", "王菲", "李健", "朴树", "许巍"};

long long serviceTime()
{
    return static_cast<long long>(Clock::timeIntervalSince1970());
}

} // namespace

ProgrammeDesk::ProgrammeDesk(ServiceMethods& methods, WebRoot webRoot, Subscribed subscribed)
    : m_methods(methods), m_webRoot(std::move(webRoot)), m_subscribed(std::move(subscribed))
{
    methods.handle("MobileService.InterviewService.getIndexInfo", [this](const MethodCall& c) { return index(c); });
    methods.handle("MobileService.InterviewService.getList", [this](const MethodCall& c) { return page(c); });
}

// Status 0 is upcoming (its trailer plays), 2 over (its replay plays).
json ProgrammeDesk::programme(int showId, int status, long long showTime) const
{
    const std::string media = m_webRoot() + "media/replay.mp4";
    const std::string id = std::to_string(showId);
    return {
        {"showId", showId},
        {"roomId", "70002"},
        {"roomStatus", 0},
        {"status", status},
        {"title", "琪薇访谈 第" + id + "期"},
        {"guest", kGuests[showId % std::size(kGuests)]},
        {"mobileCover", "cover/programme" + id + ".jpg"},
        {"cover", "cover/programme" + id + "-wide.jpg"},
        {"showTime", showTime},
        {"reviewUrl", status == 0 ? "" : media},
        {"heraldUrl", media},
        {"describe", "嘉宾" + std::string(kGuests[showId % std::size(kGuests)]) + "谈新作与近况。"},
        {"isPushSub", false},
    };
}

std::vector<json> ProgrammeDesk::listed(long long now) const
{
    std::vector<json> programmes;
    for (int i = 1; i <= kListed; ++i)
        programmes.push_back(programme(kCurrentShowId - i, 2, now - i * kWeek));
    return programmes;
}

json ProgrammeDesk::index(const MethodCall& call) const
{
    const long long now = serviceTime();
    json current = programme(kCurrentShowId, 0, now + kStartsIn);
    const std::string user = m_methods.sessions().userOf(call.sid);
    const bool subscribed = !user.empty() && m_subscribed(user, "1/" + std::to_string(kCurrentShowId));
    current["isPushSub"] = subscribed;
    json list = json::array();
    // The service lists the current programme first too; the client leaves it out.
    list.push_back(current);
    const auto others = listed(now);
    for (size_t i = 0; i + 1 < static_cast<size_t>(kPageSize) && i < others.size(); ++i)
        list.push_back(others[i]);
    return {{"status", 1},
            {"servertime", now},
            {"data", {{"isPushSub", subscribed}, {"interview", current}, {"interviewList", {{"list", list}}}}}};
}

// Page 1 is the index's list; page n holds the next six after it.
json ProgrammeDesk::page(const MethodCall& call) const
{
    const int number = std::max(1, intArg(call.args, "page", 1));
    const auto others = listed(serviceTime());
    const size_t from = static_cast<size_t>(kPageSize - 1 + (number - 2) * kPageSize);
    json list = json::array();
    for (size_t i = from; number >= 2 && i < others.size() && list.size() < static_cast<size_t>(kPageSize); ++i)
        list.push_back(others[i]);
    return {{"status", 1}, {"data", {{"list", list}}}};
}

} // namespace lumora
