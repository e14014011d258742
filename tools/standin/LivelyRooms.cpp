/*
 * Plays scripted scenes from a background thread. run() waits out the period, collects the rooms
 * that have entered sessions and hands each to play(), which picks a present viewer and pushes a
 * line to the chat. One scene counter serves all rooms, so they hear the same step of the round
 * together. m_mutex guards only the stop flag.
 */
#include "tools/standin/LivelyRooms.h"

#include "tools/standin/ChatLines.h"

#include <set>

namespace lumora {
namespace {

struct Viewer {
    const char* userId;
    const char* nickName;
    const char* richLevel;
};

const Viewer kViewers[] = {{"10003", "青柠", "5"}, {"10004", "山海", "12"}};
const char* const kChatter[] = {"主播晚上好！", "这首歌好听", "来啦来啦", "支持主播", "再来一首吧"};

} // namespace

// The thread starts in the last initialiser, and m_thread is the last member declared; were it
// moved up, run() could use members not yet constructed.
LivelyRooms::LivelyRooms(ChatServer& chat, const RoomDirectory& rooms, RoomEvents& events,
                         std::function<FixtureMarks()> marks, std::function<void(const RoomEvent&)> heard,
                         Present present, std::chrono::milliseconds period)
    : m_chat(chat)
    , m_rooms(rooms)
    , m_events(events)
    , m_marks(std::move(marks))
    , m_heard(std::move(heard))
    , m_present(std::move(present))
    , m_period(period)
    , m_thread([this] { run(); })
{
}

LivelyRooms::~LivelyRooms()
{
    {
        // Set under the lock so that the change can't slip in between run()'s test of the flag and
        // its wait, which would lose the wake-up. The join still waits for a scene being played.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void LivelyRooms::run()
{
    std::unique_lock lock(m_mutex);
    // wait_for gives false when the period passes, which plays a scene, and true on stopping,
    // which ends the loop. The first scene comes after one full period.
    for (size_t scene = 0; !m_wake.wait_for(lock, m_period, [this] { return m_stopping; }); ++scene) {
        // Released while playing, so the callbacks run without the lock and the destructor can set
        // the flag meanwhile.
        lock.unlock();
        std::set<std::string> rooms;
        for (const auto& session : m_chat.sessions())
            if (session.entered)
                rooms.insert(session.roomId);
        for (const auto& roomId : rooms)
            if (auto room = m_rooms.byId(roomId))
                play(scene, *room);
        lock.lock();
    }
}

// A scene is what a viewer's call or chat line would have made the room hear.
void LivelyRooms::play(size_t scene, const RoomEntry& room)
{
    // The scene's viewer, or the next one still in the room.
    const Viewer* speaker = nullptr;
    // Scene 3 starts at index 3 % 2 = 1, user 10004; if that user is absent, 4 % 2 = 0 tries
    // 10003. With neither present the room skips the scene.
    for (size_t i = 0; i < std::size(kViewers) && !speaker; ++i)
        if (const Viewer& next = kViewers[(scene + i) % std::size(kViewers)]; m_present(room.roomId, next.userId))
            speaker = &next;
    if (!speaker)
        return;
    const Viewer& viewer = *speaker;
    const std::string& star = room.starUserId;
    auto announce = [&](const char* mtd, nlohmann::json args) {
        // When eventOf makes no event, nothing is pushed and m_heard isn't told.
        if (auto event = m_events.eventOf({mtd, std::move(args), viewer.userId}, m_marks())) {
            m_chat.pushLine(room.roomId, chatlines::encode(event->line));
            m_heard(*event);
        }
    };
    switch (scene % 8) {
    case 2:
        return announce("MobileService.GiftService.sendGift",
                        {{"toUserId", star}, {"giftId", "101"}, {"giftNum", "3"}, {"roomId", room.roomId}});
    case 4:
        return announce("MobileService.GiftService.sendGift",
                        {{"toUserId", star}, {"giftId", "100000000"}, {"giftNum", "1"}, {"roomId", room.roomId}});
    case 5:
        return announce("MobileService.ChatService.flyScreen",
                        {{"toUserId", star}, {"roomId", room.roomId}, {"content", "飞屏祝主播人气高涨"}});
    case 6:
        return announce("MobileService.RoomService.addRoomBroadcast", {{"starUserId", star}, {"content", "欢迎来到直播间，喜欢主播就点关注吧"}});
    case 7:
        return announce("MobileService.GiftService.sendGift",
                        {{"toUserId", star}, {"giftId", "102"}, {"giftNum", "1"}, {"roomId", room.roomId}});
    default: {
        nlohmann::json sent = {{"cmd", 501},
                               {"nickname", viewer.nickName},
                               {"richlevel", viewer.richLevel},
                               {"receiverid", "0"},
                               {"chatmsg", kChatter[scene % std::size(kChatter)]},
                               {"issecrect", "0"}};
        auto line = chatlines::receivedChat(sent, {viewer.userId, viewer.nickName, viewer.richLevel, {}}, room.roomId);
        m_chat.pushLine(room.roomId, chatlines::encode(line));
    }
    }
}

} // namespace lumora
