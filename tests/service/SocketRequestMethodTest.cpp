/*
 * Pins down the exact bytes of the socket messages the client sends. Outgoing messages are
 * compared as whole texts with the dump of an expected object plus a newline, so a missing, extra
 * or differently typed field fails as surely as a wrong value; the heartbeat alone is plain text.
 * The last test covers the local echo of a private chat, which is returned as a JSON object and
 * compared as one.
 */
#include "service/SocketRequestMethod.h"

#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A written line is the compact JSON of exactly the expected object, then one "\n".
void expectLine(const std::vector<std::uint8_t>& bytes, const json& expected, const char* name)
{
    const std::string text = textOf(bytes);
    EXPECT_EQ(text, expected.dump() + "\n") << name;
    // dump() writes a newline inside a text as an escape, so the first raw "\n" must be the last
    // byte. One in the middle would end the line early for a reader that splits on newlines.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << name;
}

} // namespace

TEST(SocketRequestMethod, heartbeatIsTheBareLine)
{
    EXPECT_EQ(textOf(SocketRequestMethod::packageSendHeart()), "HEARTBEAT_REQUEST\n");
}

TEST(SocketRequestMethod, everyOutgoingMessage)
{
    using S = SocketRequestMethod;
    struct Case { const char* name; std::vector<std::uint8_t> line; json expected; };
    // Levels go out as texts (7 becomes "7") while cmd stays a number. On entering, a nullopt
    // leaves its field out but an empty text is sent as ""; in a chat, a missing name is sent as
    // "". The last chat argument is true for a public message and gives issecrect "0", false gives
    // "1".
    const Case cases[] = {
        {"enter, logged in",
         S::packageEnterRoom("1001", "2002", "3003", "小明", 7, "e1", "k1"),
         {{"cmd", 201}, {"roomid", "1001"}, {"staruserid", "2002"}, {"userid", "3003"}, {"nickname", "小明"},
          {"richlevel", "7"}, {"ismaster", "0"}, {"ext", "e1"}, {"key", "k1"}}},
        {"enter, only what is given",
         S::packageEnterRoom("1001", std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt),
         {{"cmd", 201}, {"roomid", "1001"}, {"richlevel", "0"}, {"ismaster", "0"}}},
        {"enter, empty texts are given", S::packageEnterRoom("", "", "", "", -3, "", ""),
         {{"cmd", 201}, {"roomid", ""}, {"staruserid", ""}, {"userid", ""}, {"nickname", ""},
          {"richlevel", "-3"}, {"ismaster", "0"}, {"ext", ""}, {"key", ""}}},
        {"leave", S::packageLeaveRoom(), {{"cmd", 202}}},
        {"public chat without names", S::packageSendChatMessage(std::nullopt, 3, "42", std::nullopt, 0, "hi", true),
         {{"cmd", 501}, {"nickname", ""}, {"richlevel", "3"}, {"receiverid", "42"}, {"receivername", ""},
          {"receiverrichlevel", "0"}, {"chatmsg", "hi"}, {"issecrect", "0"}}},
        {"private chat", S::packageSendChatMessage("我", 12, "42", "主播", 20, "你好\n\"再见\"", false),
         {{"cmd", 501}, {"nickname", "我"}, {"richlevel", "12"}, {"receiverid", "42"}, {"receivername", "主播"},
          {"receiverrichlevel", "20"}, {"chatmsg", "你好\n\"再见\""}, {"issecrect", "1"}}},
        {"any object", S::DictionaryUniversalEncode({{"a", {1, "二"}}}), {{"a", {1, "二"}}}},
    };
    for (const auto& c : cases)
        expectLine(c.line, c.expected, c.name);
}

TEST(SocketRequestMethod, brokenUtf8InATypedTextIsRepairedNotThrown)
{
    // E4 BD are the first two bytes of a three-byte character whose third never comes.
    std::string broken = "ab\xE4\xBD";
    std::vector<std::uint8_t> line;
    ASSERT_NO_THROW(line = SocketRequestMethod::packageSendChatMessage("x", 1, "2", "y", 3, broken, true));
    const json sent = json::parse(textOf(line));
    // The two stray bytes are replaced together by a single U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(sent["chatmsg"], "ab\xEF\xBF\xBD");
}

TEST(SocketRequestMethod, enterRoomIsLogged)
{
    lumora::LogCapture log;
    SocketRequestMethod::packageEnterRoom("1", "2", "3", "n", 4, "e", "k");
    // The dump lists its keys sorted, so cmd comes before ext, ismaster and the others.
    EXPECT_TRUE(log.contains(R"(进入房间：{"cmd":201,)"));
}

TEST(SocketRequestMethod, privateEchoHasTheShapeOfAReceivedChat)
{
    // Here issecrect is the number 1, not the text "1" that is sent, while the levels are still
    // texts.
    const json echo = SocketRequestMethod::packagePrivateChatMessage("我", 5, "42", "主播", 9, "1001",
                                                                     "1700000000", "悄悄话");
    const json expected = {
        {"cmd", 501}, {"receiverid", "42"}, {"roomid", "1001"}, {"time", "1700000000"},
        {"content", {{"chatmsg", "悄悄话"}, {"issecrect", 1}, {"receiverid", "42"}, {"receivername", "主播"},
                     {"receiverrichlevel", "9"}, {"sendername", "我"}, {"senderrichlevel", "5"}}}};
    EXPECT_EQ(echo, expected);

    // Absent values leave their fields out, names included; only cmd, the flag and the two levels
    // remain.
    const json bare = SocketRequestMethod::packagePrivateChatMessage(std::nullopt, 0, std::nullopt, std::nullopt,
                                                                     0, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(bare, (json{{"cmd", 501},
                          {"content", {{"issecrect", 1}, {"receiverrichlevel", "0"}, {"senderrichlevel", "0"}}}}));
}
