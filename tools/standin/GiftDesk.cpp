/*
 * Answers the gift calls from per-user counts kept in three maps: gifts held, lucky boxes not
 * opened and free stars given. sendGift pays through the wallets and useItem from the storage;
 * both can add lucky boxes, which openLuckyBox turns into coins. m_mutex covers the maps alone: it
 * is never held during a catalogue lookup or a wallet call, so work on the maps stays short.
 */
#include "tools/standin/GiftDesk.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/GiftCatalogue.h"

#include <set>

namespace lumora {
namespace {

using nlohmann::json;
using chatlines::integerOf;

constexpr long long kLuckyBoxCategory = 12;
constexpr long long kFreeStar = 100000000; // the free star a viewer gives, which costs nothing
constexpr const char* kFreeStarsLeft = "MobileService.GiftService.syncStarGet";

} // namespace

const std::map<long long, long long>& GiftDesk::starterStorage()
{
    static const std::map<long long, long long> storage = {{101, 5}, {1201, 1}};
    return storage;
}

// The handlers capture `this`, so the desk must outlive every call that `methods` may still pass
// to it.
GiftDesk::GiftDesk(ServiceMethods& methods, Wallets& wallets, GiftArchives& archives)
    : m_methods(methods)
    , m_wallets(wallets)
{
    methods.handle("MobileService.GiftService.sendGift", [this](const MethodCall& call) { return sendGift(call); });
    methods.handle("MobileService.RoomService.getStorageByUserId", [this](const MethodCall& call) { return storage(call); });
    methods.handle("MobileService.RoomService.useItemFromStorage", [this](const MethodCall& call) { return useItem(call); });
    methods.handle("MobileService.GiftService.openLuckyBox", [this](const MethodCall& call) { return openLuckyBox(call); });
    // Without a readable reply m_freeStars stays 0, and giveFreeStar then refuses every star, as 0
    // given already reaches the limit.
    if (auto stars = methods.replyOf(kFreeStarsLeft); stars && stars->is_object())
        if (const json data = stars->value("data", json()); data.is_object())
            m_freeStars = integerOf(data.value("dayStarGet", json()));
    methods.handle(kFreeStarsLeft, [this](const MethodCall& call) { return freeStarsLeft(call); });
    // The returned bytes are dropped: the call is made for its effect, so that no client's first
    // download has to wait for the drawing.
    if (auto resources = methods.replyOf("MobileService.GiftService.getMGiftRes"); resources && resources->is_object())
        for (const auto& entry : resources->value("data", json::array()))
            if (entry.is_object())
                archives.archive(std::to_string(integerOf(entry.value("id", json()))));
}

json GiftDesk::sendGift(const MethodCall& call)
{
    if (call.uid.empty())
        return refusal("请先登录");
    long long giftId = integerOf(call.args.value("giftId", json()));
    // Branches off before the catalogue and giftNum are read: one call gives one star, whatever
    // number it names.
    if (giftId == kFreeStar)
        return giveFreeStar(call);
    json gift = catalogueGift(m_methods, textArg(call.args, "roomId"), giftId);
    long long count = integerOf(call.args.value("giftNum", json()));
    if (gift.empty())
        return refusal("礼物不存在");
    // Checked before the multiplication below, since a count under 1 would make the cost zero or
    // negative. A price of 10 and a count of 3 debit 30.
    if (count < 1 || count > kMostAtOnce)
        return refusal("礼物数量错误");
    long long price = integerOf(gift.value("price", json()));
    // The debit is the last step that can refuse, so a refused send takes no coins.
    if (!m_wallets.debit(call.uid, price * count))
        return refusal("您的星币不足，请先充值");
    if (integerOf(gift.value("category", json())) == kLuckyBoxCategory) {
        std::lock_guard lock(m_mutex);
        m_luckyBoxes[call.uid] += count;
    }
    return {{"status", 1}, {"data", true}};
}

json GiftDesk::freeStarsLeft(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    // A user not seen before gets a zero entry here and is told the full number; with 5 stars and
    // 2 given the answer is 3.
    return {{"status", 1}, {"data", {{"dayStarGet", m_freeStars - m_freeStarsGiven[call.uid]}}}};
}

json GiftDesk::giveFreeStar(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    // Compared and raised under one lock, so two calls at once can't both take the last star.
    long long& given = m_freeStarsGiven[call.uid];
    if (given >= m_freeStars)
        return refusal("您的星星已经送完了");
    ++given;
    return {{"status", 1}, {"data", true}};
}

std::map<long long, long long>& GiftDesk::storageOf(const std::string& userId)
{
    // try_emplace leaves an existing storage alone, even an emptied one, so a user who gave
    // everything away doesn't receive the starter gifts again.
    auto [it, added] = m_storage.try_emplace(userId, starterStorage());
    return it->second;
}

json GiftDesk::storage(const MethodCall& call)
{
    if (call.uid.empty())
        return refusal("请先登录");
    // A copy, so that the catalogue can be searched below without the lock.
    std::map<long long, long long> held;
    {
        std::lock_guard lock(m_mutex);
        held = storageOf(call.uid);
    }
    json list = json::array();
    for (const auto& [giftId, count] : held) {
        // A gift missing from the catalogue comes back as an empty object, so it is still listed,
        // with price 0 and an empty name.
        json gift = catalogueGift(m_methods, "", giftId);
        list.push_back({{"itemId", giftId},
                        {"userId", call.uid},
                        {"num", count},
                        {"itemInfo",
                         {{"price", gift.value("price", json(0))},
                          {"category", gift.value("category", json(0))},
                          {"image", gift.value("imageTrans", json(""))},
                          {"name", gift.value("name", json(""))},
                          {"specialType", gift.value("specialType", json(0))}}}});
    }
    return {{"status", 1}, {"data", list}};
}

json GiftDesk::useItem(const MethodCall& call)
{
    if (call.uid.empty())
        return refusal("请先登录");
    long long giftId = integerOf(call.args.value("itemId", json()));
    long long count = integerOf(call.args.value("num", json()));
    if (count < 1)
        return refusal("礼物数量错误");
    // Looked up ahead of the lock, even for a gift the user may turn out not to hold.
    bool luckyBox = integerOf(catalogueGift(m_methods, textArg(call.args, "roomId"), giftId).value("category", json())) ==
                    kLuckyBoxCategory;
    std::lock_guard lock(m_mutex);
    auto& held = storageOf(call.uid);
    auto it = held.find(giftId);
    if (it == held.end() || it->second < count)
        return refusal("仓库中没有这么多礼物");
    // A count that reaches 0 loses its entry, so storage() stops listing the gift. From 5 held,
    // using 3 leaves 2; another 3 is refused, and using 2 erases it.
    if ((it->second -= count) == 0)
        held.erase(it);
    if (luckyBox)
        m_luckyBoxes[call.uid] += count;
    return {{"status", 1}, {"data", true}};
}

json GiftDesk::openLuckyBox(const MethodCall& call)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_luckyBoxes.find(call.uid);
        // A user whose boxes are all opened keeps an entry of 0, so finding the entry is not
        // enough.
        if (it == m_luckyBoxes.end() || it->second == 0)
            return refusal("没有可以打开的宝箱");
        --it->second;
    }
    // The box is already taken off under the lock, so two calls at once can't both be paid for the
    // last one.
    m_wallets.credit(call.uid, kLuckyBoxPrize);
    return {{"status", 1}, {"data", {{"coin", kLuckyBoxPrize}}}};
}

void GiftDesk::announceAcrossRooms(const RoomEvent& event, ChatServer& chat) const
{
    const json& content = event.line.value("content", json::object());
    // The object test has to come before content.value(), which throws on other JSON types. A num
    // of 49 stays quiet, 50 is announced.
    if (integerOf(event.line.value("cmd", json())) != 601 || !content.is_object() ||
        integerOf(content.value("num", json())) < kAnnouncedCount)
        return;
    json line = {{"cmd", 602},
                 {"content",
                  {{"type", "GiftsHint"},
                   {"sendername", content.value("sendername", json(""))},
                   {"receivername", content.value("receivername", json(""))},
                   {"num", content.value("num", json(0))},
                   {"giftname", content.value("giftname", json(""))},
                   {"giftimg", content.value("giftimg", json(""))}}}};
    // A set, so that a room with several viewers gets the line once.
    std::set<std::string> rooms;
    for (const auto& session : chat.sessions())
        if (session.entered)
            rooms.insert(session.roomId);
    for (const auto& roomId : rooms) {
        line["roomid"] = roomId;
        chat.pushLine(roomId, chatlines::encode(line));
    }
}

} // namespace lumora
