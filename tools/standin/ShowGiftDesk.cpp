/*
 * Serves the show room's gift list, its recent gifts and the coin missions. Gift events passed to
 * record feed two stores: a capped list per room, which trends reads back newest first, and the
 * set of gifts each user has sent, which decides whether the rose mission is ready. Claimed
 * missions are remembered per user, so an award is paid once. One mutex guards these stores, while
 * the gift list comes from the catalogue and takes no lock.
 */
#include "tools/standin/ShowGiftDesk.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/GiftCatalogue.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/Refusal.h"

#include <chrono>

namespace lumora {
namespace {

using nlohmann::json;
using chatlines::integerOf;
using chatlines::textOf;

} // namespace

ShowGiftDesk::ShowGiftDesk(ServiceMethods& methods, Wallets& wallets)
    : m_methods(methods)
    , m_wallets(wallets)
{
    methods.handle("MobileService.GiftService.getInterviewGiftList", [this](const MethodCall& call) { return showGifts(call); });
    methods.handle("MobileService.GiftService.getLiveGiftList", [this](const MethodCall& call) { return trends(call); });
    methods.handle("MissionService.NewMissionService.getNewMissionList", [this](const MethodCall& call) { return missions(call); });
    methods.handle("MissionService.NewMissionService.handleOverMission", [this](const MethodCall& call) { return receiveAward(call); });
}

const std::vector<ShowGiftDesk::Mission>& ShowGiftDesk::missionTable()
{
    static const std::vector<Mission> table = {
        {1, "注册成为会员", 100},   {2, "修改一次昵称", 50},   {3, "送主播一朵玫瑰", 20},
        {7, "关注一位主播", 20},    {10, "完成首次充值", 500}, {12, "内部任务", 0},
    };
    return table;
}

void ShowGiftDesk::record(const RoomEvent& event)
{
    const json& content = event.line.value("content", json::object());
    // Only 601 lines count, which covers gifts sent and items used from the storage; a free star
    // arrives as 401 and leaves no trace here.
    if (integerOf(event.line.value("cmd", json())) != 601 || !content.is_object())
        return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::lock_guard lock(m_mutex);
    auto& room = m_trends[event.roomId];
    room.push_back({textOf(content.value("giftimg", json())), textOf(content.value("sendername", json())), now.count()});
    // One entry is added at a time, so dropping the oldest one is enough to keep the cap.
    if (room.size() > kMostTrends)
        room.erase(room.begin());
    // Filed under the sender's id, the same key by which awardReady looks up the caller.
    m_sentGifts[textOf(content.value("senderid", json()))].insert(integerOf(content.value("giftid", json())));
}

json ShowGiftDesk::showGifts(const MethodCall& call) const
{
    json list = json::array();
    for (const auto& gift : catalogueGifts(m_methods, textArg(call.args, "roomId"))) {
        if (integerOf(gift.value("category", json())) == kHiddenCategory)
            continue;
        // The ${WEB_ROOT} mark stays in the text here; ServiceMethods::answer runs insertMarks
        // over the reply once the handler has returned.
        list.push_back({{"id", gift.value("id", json(0))},
                        {"name", gift.value("name", json(""))},
                        {"price", gift.value("price", json(0))},
                        {"category", gift.value("category", json(0))},
                        {"image", "${WEB_ROOT}img/" + textOf(gift.value("imageTrans", json()))},
                        {"specialType", gift.value("specialType", json(0))}});
    }
    return success({{"list", list}});
}

json ShowGiftDesk::trends(const MethodCall& call)
{
    json list = json::array();
    std::lock_guard lock(m_mutex);
    auto room = m_trends.find(textArg(call.args, "roomId"));
    if (room != m_trends.end())
        for (auto it = room->second.rbegin(); it != room->second.rend(); ++it)
            list.push_back({{"image", "${WEB_ROOT}img/" + it->image}, {"senderName", it->senderName}, {"time", it->time}});
    return success(list);
}

// Reads m_sentGifts without locking, so the caller must hold m_mutex, as missions and receiveAward
// do. It does not look at awards already taken; both callers test that themselves.
bool ShowGiftDesk::awardReady(long long missionId, const std::string& userId) const
{
    if (userId.empty())
        return false;
    if (missionId == 1)
        return true; // a user with a session has registered
    if (missionId == 3) {
        auto sent = m_sentGifts.find(userId);
        return sent != m_sentGifts.end() && sent->second.contains(kRoseGift);
    }
    // The table's other missions, 2, 7, 10 and 12, are listed but stay unready, and an unknown id
    // ends here too.
    return false;
}

// A mission's state: ready awards are "isAccept", taken ones "isComplete"; the flags come as
// numbers for some missions and as numeric texts for others, as the service sends them.
json ShowGiftDesk::missions(const MethodCall& call)
{
    json list = json::array();
    std::lock_guard lock(m_mutex);
    const auto& received = m_received[call.uid];
    for (const Mission& mission : missionTable()) {
        const bool taken = received.contains(mission.id);
        // A taken award is no longer ready, so the two flags are never both set; completeCount is
        // 1 for either.
        const bool ready = !taken && awardReady(mission.id, call.uid);
        json entry = {{"id", mission.id},
                      {"title", mission.title},
                      {"icon", ""},
                      {"coinAward", mission.coinAward},
                      {"completeCount", taken || ready ? 1 : 0},
                      {"completeTime", 0},
                      {"numCount", 1},
                      {"isAward", taken ? 1 : 0}};
        // Even ids send the two flags as the texts "0" and "1", odd ids as JSON booleans, so
        // mission 2 and mission 3 differ in type within one list.
        if (mission.id % 2 == 0) {
            entry["isAccept"] = ready ? "1" : "0";
            entry["isComplete"] = taken ? "1" : "0";
        } else {
            entry["isAccept"] = ready;
            entry["isComplete"] = taken;
        }
        list.push_back(std::move(entry));
    }
    return success(list);
}

json ShowGiftDesk::receiveAward(const MethodCall& call)
{
    if (call.uid.empty())
        return refused("请先登录");
    const long long id = intArg(call.args, "missionId", 0);
    long long award = 0;
    {
        std::lock_guard lock(m_mutex);
        // Test and insertion share one lock, so of two claims made at once the second finds the id
        // taken and is refused. An unknown mission is never ready and is refused as well, so it
        // cannot reach the payment with an award of 0.
        if (m_received[call.uid].contains(id) || !awardReady(id, call.uid))
            return refused("任务未完成");
        m_received[call.uid].insert(id);
        for (const Mission& mission : missionTable())
            if (mission.id == id)
                award = mission.coinAward;
    }
    // The award is marked as taken before it is paid, and the wallet is called after the lock is
    // released. For mission 3, once a rose was sent, this credits 20 coins.
    m_wallets.credit(call.uid, award);
    return success({{"coin", award}});
}

} // namespace lumora
