/*
 * Offers one made-up song list for all stars and keeps a queue of song requests for each of them.
 * A request is paid from the caller's wallet in chooseSong(), then put at the front of the star's
 * queue, which requestsOf() fills with samples on first use. eventOf() runs apart from that: given
 * the answered call, it builds the line for the star's room from the call's own arguments. The
 * lock covers the queues alone; wallets, rooms and accounts are asked without it.
 */
#include "tools/standin/SongDesk.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/Refusal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace lumora {
namespace {

using nlohmann::json;

// A fixed time for the seeded requests: 2026-01-01 12:30:00 UTC.
constexpr long long kSeededTime = 1767270600;

// Four groups of eight hex digits fill 32 characters, and the 33rd holds the terminating zero.
// Index 0 gives 00005a17 00c0ffee 00001234 0000beef without the blanks; the first three groups
// change with the index, so a song has the same hash on each run.
std::string songHash(int index)
{
    char hash[33];
    std::snprintf(hash, sizeof hash, "%08x%08x%08x%08x", 0x5a17u + unsigned(index), 0xc0ffeeu * unsigned(index + 1),
                  0x1234u + 7u * unsigned(index), 0xbeefu);
    return hash;
}

// The page `pageIndex` (from 1) of `pageSize` entries.
json page(const std::vector<json>& entries, const json& args)
{
    const int pageSize = std::clamp(intArg(args, "pageSize", 15), 1, 100);
    const int pageIndex = std::max(1, intArg(args, "pageIndex", 1));
    json list = json::array();
    // The start is worked out in size_t, so a huge page index cannot overflow an int. Of 40 songs,
    // page 3 of 15 starts at 30 and holds ten; page 4 would start at 45 and comes back empty.
    for (size_t i = size_t(pageIndex - 1) * size_t(pageSize); i < entries.size() && list.size() < size_t(pageSize); ++i)
        list.push_back(entries[i]);
    return list;
}

} // namespace

SongDesk::SongDesk(ServiceMethods& methods, Wallets& wallets, const RoomDirectory& rooms, const AccountsDesk& accounts)
    : m_wallets(wallets)
    , m_rooms(rooms)
    , m_accounts(accounts)
{
    methods.handle("MobileService.SongService.getStarSongList", [this](const MethodCall& call) { return starSongList(call); });
    methods.handle("MobileService.SongService.getList", [this](const MethodCall& call) { return requestedSongs(call); });
    methods.handle("MobileService.SongService.chooseSong", [this](const MethodCall& call) { return chooseSong(call); });
}

// The lists are walked at different steps, so titles, singers and gaps mix. The fifth singer is
// empty, which leaves every fifth song without one. The untitled songs are those at i = 12, 25 and
// 38, where i % 5 is 2, 0 and 3, so no song lacks both names; changing a list's length can break
// that.
json SongDesk::starSongs()
{
    static const char* const titles[] = {"晚风 & 星光", "小城 故事", "夏日 & 微风", "山间 小路",
                                         "Rock & Roll 之夜", "雨后 的 街道", "城南 旧梦", "海边 & 灯塔"};
    static const char* const singers[] = {"林小满", "陈一舟", "苏禾", "Lily & 阿木", ""};
    json songs = json::array();
    for (int i = 0; i < kStarSongs; ++i) {
        // Every thirteenth song has no title, so that only its singer names it.
        const std::string title = i % 13 == 12 ? "" : std::string(titles[i % 8]) + " " + std::to_string(i + 1);
        // A song's addTime is text and lies one more day back for each place in the list; the
        // requests carry theirs as a number.
        songs.push_back({{"songId", std::to_string(3001 + i)},
                         {"userId", "20001"},
                         {"singerName", singers[i % 5]},
                         {"songName", title},
                         {"hash", songHash(i)},
                         {"playDuration", 180 + i},
                         {"addTime", std::to_string(kSeededTime - 86400 * (i + 1))}});
    }
    return songs;
}

json SongDesk::starSongList(const MethodCall& call) const
{
    // Built once, on the first call, and only read afterwards, so no lock is needed.
    static const json songs = starSongs();
    const std::vector<json> entries(songs.begin(), songs.end());
    return success({{"price", kSongPrice}, {"list", page(entries, call.args)}});
}

std::vector<json>& SongDesk::requestsOf(const std::string& starId)
{
    // `added` is true just once per star, so the samples are not put in again. The reference
    // points into the map and is to be used while the lock is still held.
    auto [it, added] = m_requests.try_emplace(starId);
    if (added) {
        const json songs = starSongs();
        const char* const viewers[] = {"阿明", "小雨", "路人甲", "夜猫子"};
        const int states[] = {0, 1, 2, -1};
        for (int i = 0; i < 4; ++i) {
            json entry = songs[size_t(i)];
            entry["isAccepted"] = states[i];
            entry["requestNickName"] = viewers[i];
            entry["addTime"] = kSeededTime + 60 * i;
            // Each sample goes to the front, so the last one, a minute younger than the one
            // before, ends up first and the queue starts out newest first.
            it->second.insert(it->second.begin(), entry);
        }
    }
    return it->second;
}

json SongDesk::requestedSongs(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    return success({{"list", page(requestsOf(textArg(call.args, "starId")), call.args)}});
}

std::string SongDesk::nickNameOf(const std::string& userId) const
{
    // A user without a record and one with an empty nickname are treated alike: id 1005 becomes
    // 游客1005. The queue entry and the room's line both take the name from here.
    auto record = m_accounts.userRecord(userId);
    std::string name = record ? chatlines::textOf(record->value("nickName", json())) : std::string();
    return name.empty() ? "游客" + userId : name;
}

json SongDesk::chooseSong(const MethodCall& call)
{
    // Everything that can refuse for another reason comes before the debit, and nothing after the
    // debit refuses, so a caller never pays for a request that is turned down.
    if (call.uid.empty())
        return refused("请先登录");
    const std::string starId = textArg(call.args, "starId");
    const std::string songName = textArg(call.args, "songName");
    if (starId.empty() || songName.empty())
        return refused("参数错误");
    if (!m_wallets.debit(call.uid, kSongPrice))
        return refused("你当前星币不足。");
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The song is the caller's own text and need not be in the star's list, so it gets no id and a
    // length of 0. The entry is finished before the lock is taken, which keeps the account lookup
    // outside it.
    json entry = {{"songId", ""},
                  {"userId", call.uid},
                  {"singerName", textArg(call.args, "singerName")},
                  {"songName", songName},
                  {"hash", textArg(call.args, "hash")},
                  {"playDuration", 0},
                  {"addTime", now},
                  {"isAccepted", 1},
                  {"requestNickName", nickNameOf(call.uid)}};
    std::lock_guard lock(m_mutex);
    // For a star not seen before this adds the samples first, so the paid request still lands
    // ahead of them.
    auto& requests = requestsOf(starId);
    requests.insert(requests.begin(), std::move(entry));
    return success(true);
}

std::optional<RoomEvent> SongDesk::eventOf(const AnsweredCall& call) const
{
    if (call.mtd != "MobileService.SongService.chooseSong")
        return std::nullopt;
    // A star without a room still gets the request in the queue; there is just no room to tell.
    auto room = m_rooms.byStar(textArg(call.args, "starId"));
    if (!room)
        return std::nullopt;
    json line = {{"cmd", 702},
                 {"content",
                  {{"userid", call.uid},
                   {"nickname", nickNameOf(call.uid)},
                   {"songname", textArg(call.args, "songName")},
                   {"wish", textArg(call.args, "wish")}}},
                 {"roomid", room->roomId}};
    return RoomEvent{room->roomId, std::move(line), {}};
}

} // namespace lumora
