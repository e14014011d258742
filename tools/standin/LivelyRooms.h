#pragma once
#include "tools/standin/ChatServer.h"
#include "tools/standin/RoomEvents.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lumora {

// Keeps the demo's rooms lively: every period, each room with a viewer in it hears the next
// scene of a fixed round of chat lines, gifts, a free star, a fly screen and a broadcast, sent
// by the demo viewers of the fixtures who are in that room's audience (a viewer kicked out falls
// silent there). Runs on a thread of its own until destroyed.
class LivelyRooms {
public:
    // Whether the user is in the room's audience now.
    using Present = std::function<bool(const std::string& roomId, const std::string& userId)>;

    // `heard` is told of each event a scene makes, as of the events of the service's calls.
    LivelyRooms(ChatServer& chat, const RoomDirectory& rooms, RoomEvents& events,
                std::function<FixtureMarks()> marks, std::function<void(const RoomEvent&)> heard, Present present,
                std::chrono::milliseconds period);
    ~LivelyRooms();
    LivelyRooms(const LivelyRooms&) = delete;
    LivelyRooms& operator=(const LivelyRooms&) = delete;

private:
    void run();
    void play(size_t scene, const RoomEntry& room);

    ChatServer& m_chat;
    const RoomDirectory& m_rooms;
    RoomEvents& m_events;
    std::function<FixtureMarks()> m_marks;
    std::function<void(const RoomEvent&)> m_heard;
    Present m_present;
    const std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace lumora
