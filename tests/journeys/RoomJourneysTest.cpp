// Rooms entered from the home grid, as a user enters them.
#include "tests/journeys/Journey.h"

#include <nlohmann/json.hpp>

namespace lumora {
namespace {

constexpr int kEnterRoom = 201;
constexpr int kChat = 501;

// The chat connections that entered the room.
std::vector<ChatSessionRecord> enteredSessions(StandinService& service, const std::string& roomId)
{
    std::vector<ChatSessionRecord> found;
    for (auto& session : service.chat().sessions())
        if (session.roomId == roomId && !linesWithCmd(session, kEnterRoom).empty())
            found.push_back(session);
    return found;
}

} // namespace

using RoomJourney = Journey;

TEST_F(RoomJourney, ALiveRoomFromTheHomeGridSendsAChatLineAndShowsItsEcho)
{
    play("live-room-chat.steps", {"--remember-login", "lumora_demo:demo1234"});

    auto sessions = enteredSessions(service, "60001");
    ASSERT_EQ(sessions.size(), 1u) << "one chat connection entered the room";
    const auto enter = nlohmann::json::parse(linesWithCmd(sessions[0], kEnterRoom).front());
    EXPECT_EQ(enter["userid"], "10001");
    EXPECT_EQ(enter["staruserid"], "20001");
    EXPECT_EQ(enter["key"], "enter-60001");
    EXPECT_EQ(enter["ext"], "ext-60001");
    const auto chat = linesWithCmd(sessions[0], kChat);
    ASSERT_EQ(chat.size(), 1u) << "the line was sent once";
    EXPECT_NE(chat[0].find("晚上好，旅程一号"), std::string::npos) << chat[0];
}

} // namespace lumora
