// Rooms entered from the home grid, as a user enters them.
#include "tests/journeys/Journey.h"

#include "platform/foundation/PercentEscapes.h"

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

TEST_F(RoomJourney, ALoggedInViewersGiftIsPaidOnceAndShownInTheRoom)
{
    const long long before = service.wallets().balance("10001");
    play("gift-sent.steps", {"--remember-login", "lumora_demo:demo1234"});

    const auto sends = calls("MobileService.GiftService.sendGift");
    ASSERT_EQ(sends.size(), 1u) << "the gift was sent once";
    const auto args =
        nlohmann::json::parse(percentUnescape(fieldValue(sends[0].fields, "args")).value_or(""), nullptr, false);
    ASSERT_TRUE(args.is_object());
    // Numbers of the arguments may come as numbers or as text.
    auto number = [&](const char* name) {
        const auto& value = args.value(name, nlohmann::json());
        return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<long long>();
    };
    EXPECT_EQ(number("giftId"), 101) << "the rose, the panel's first gift";
    const long long count = number("giftNum");
    EXPECT_GE(count, 1);
    EXPECT_EQ(service.wallets().balance("10001"), before - count) << "a rose costs one coin, taken once";
}

} // namespace lumora
