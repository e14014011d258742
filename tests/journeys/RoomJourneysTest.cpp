// Rooms entered from the home grid or a link, as a user enters them.
#include "tests/journeys/Journey.h"

#include "platform/foundation/PercentEscapes.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/ScopedVariable.h"

#include <nlohmann/json.hpp>

#include <fstream>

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

// Every star the home grid lists has a room, not only those of the stand-in's room fixture.
TEST_F(RoomJourney, AStarPastTheFixturesRoomsOpensARoomThatPlaysAndChats)
{
    play("listed-star-room.steps", {"--remember-login", "lumora_demo:demo1234"});

    auto sessions = enteredSessions(service, "60006");
    ASSERT_EQ(sessions.size(), 1u) << "the room entered its chat";
    EXPECT_EQ(nlohmann::json::parse(linesWithCmd(sessions[0], kEnterRoom).front())["key"], "enter-60006");
    bool streamed = false;
    for (const auto& request : service.requests())
        streamed = streamed || request.path.find("/live/60006") != std::string::npos;
    EXPECT_TRUE(streamed) << "the room's stream was asked for";
}

// The room of a link at a cold start shows the chat pages loaded behind the splash: each page
// is asked for once, and the line sent comes back onto it.
TEST_F(RoomJourney, ARoomLinkAtAColdStartShowsTheChatPagesLoadedBehindTheSplash)
{
    play("room-link.steps", {"--remember-login", "lumora_demo:demo1234", "--open-url", roomLink("20001", "60001")});

    auto sessions = enteredSessions(service, "60001");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(linesWithCmd(sessions[0], kChat).size(), 1u);
    for (const char* page : {"chat.html", "chatPrivate.html"}) {
        int asked = 0;
        for (const auto& request : service.requests())
            asked += request.path.ends_with(std::string("/static/html/android/") + page);
        EXPECT_EQ(asked, 1) << page;
    }
}

// The show room keeps a chat server of its own for the programme on air; entered from the home
// grid, its enter line carries the key its room information gives (the stand-in gives a member
// the visitor's key for a room without one of its own), and the server takes it.
TEST_F(RoomJourney, AShowRoomFromTheHomeGridEntersItsChat)
{
    play("show-room-chat.steps", {"--remember-login", "lumora_demo:demo1234"});

    for (const auto& session : service.chat().sessions())
        EXPECT_FALSE(session.enterRefused) << "the chat server refused an enter line";
    auto sessions = enteredSessions(service, "70001");
    ASSERT_EQ(sessions.size(), 1u) << "the show room entered its chat once, without reconnecting";
    const auto enter = nlohmann::json::parse(linesWithCmd(sessions[0], kEnterRoom).front());
    EXPECT_EQ(enter["userid"], "10001");
    EXPECT_EQ(enter["staruserid"], "20004");
    EXPECT_EQ(enter["key"], "visitor-enter-900001");
    EXPECT_EQ(enter["ext"], "ext-70001");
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

TEST_F(RoomJourney, AVisitorsGiftSendAsksForALoginAndSendsNothing)
{
    play("gift-visitor.steps");

    EXPECT_TRUE(calls("MobileService.GiftService.sendGift").empty());
    EXPECT_TRUE(calls("MobileService.UserService.loginWithUserInfo").empty()) << "nobody logged in by themselves";
}

// A stream that fails at once (404) is asked for again after growing pauses, not as fast as the
// answers come: about a dozen seconds in the room make a handful of requests, not thousands.
TEST_F(RoomJourney, AMissingStreamIsRetriedAfterGrowingPauses)
{
    auto rooms = nlohmann::json::parse(
        testkit::readWholeFile(StandinService::defaultFixtures() / "MobileService.RoomService.Live.json"));
    // Every address under /live plays the stand-in's clip; under /media a missing file is a 404.
    for (auto& room : rooms["cases"]) {
        auto& live = room["reply"]["data"]["liveData"];
        live["liveClient"] = R"(["${WEB_ROOT}media"])";
        live["liveName"] = live["lowStr"] = "gone.flv";
    }
    service.setReply("MobileService.RoomService.Live", rooms);
    play("missing-stream.steps");

    size_t asked = 0;
    for (const auto& request : service.requests())
        if (request.path.find("gone.flv") != std::string::npos)
            ++asked;
    EXPECT_GE(asked, 2u) << "the player tried again";
    EXPECT_LE(asked, 10u) << "the player did not wait between its attempts";
}

// Where no display for web pages can start (none named, and the private one's server fails at
// once, each of the engine's tries), the room's chat area says that the chat cannot be shown
// rather than stay white; the room enters its chat all the same.
TEST_F(RoomJourney, ARoomWhoseChatCannotBeDrawnSaysSo)
{
    const auto servers = home / "failing-display-server";
    std::filesystem::create_directories(servers);
    std::ofstream(servers / "Xvfb") << "#!/bin/sh\nexit 1\n";
    std::filesystem::permissions(servers / "Xvfb", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    {
        const ScopedVariable failingServer("PATH", servers.string() + ":" + (path ? path : "/usr/bin:/bin"));
        const ScopedVariable noDisplay("DISPLAY", std::nullopt);
        const ScopedVariable noWaylandDisplay("WAYLAND_DISPLAY", std::nullopt);
        play("room-chat-without-display.steps", {"--remember-login", "lumora_demo:demo1234"});
    }

    EXPECT_EQ(enteredSessions(service, "60001").size(), 1u);
    const std::string shown = log();
    size_t tries = 0;
    for (size_t at = shown.find("Xvfb could not start"); at != std::string::npos; at = shown.find("Xvfb could not start", at + 1))
        ++tries;
    EXPECT_EQ(tries, size_t(WebEngine::kStartTries)) << "every start of the engine failed";
}

} // namespace lumora
