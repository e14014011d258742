/*
 * Builds outgoing chat lines as bytes ready to write. Messages are assembled as JSON objects,
 * printed compactly by compactText() and ended by lineOf(); the heartbeat skips the JSON step.
 * packagePrivateChatMessage() stands apart: it returns the object itself, for local display.
 */
#include "service/SocketRequestMethod.h"

#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

namespace {

using Text = SocketRequestMethod::Text;

// Texts typed by the user may hold broken UTF-8; they are sent repaired rather than throw.
std::string compactText(const nlohmann::json& object)
{
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::uint8_t> lineOf(std::string text)
{
    // Printed JSON escapes any newline inside a text, so a typed line break cannot split the
    // message; this is the only raw one.
    text += '\n';
    return {text.begin(), text.end()};
}

// Tests for presence, not content: an empty text is still sent as "", while an absent one leaves
// no key.
void putIfGiven(nlohmann::json& object, const char* key, const Text& value)
{
    if (value)
        object[key] = *value;
}

} // namespace

std::vector<std::uint8_t> SocketRequestMethod::DictionaryUniversalEncode(const nlohmann::json& object)
{
    return lineOf(compactText(object));
}

// The heartbeat is a bare word rather than a JSON object, so it carries no `cmd`.
std::vector<std::uint8_t> SocketRequestMethod::packageSendHeart()
{
    return lineOf("HEARTBEAT_REQUEST");
}

std::vector<std::uint8_t> SocketRequestMethod::packageEnterRoom(const Text& roomId, const Text& starId,
                                                                const Text& userId, const Text& nickName,
                                                                std::int32_t richLevel, const Text& ext,
                                                                const Text& key)
{
    // Only `cmd` stays a number; the level below is turned into text, so level 7 goes out as "7".
    nlohmann::json message = {{"cmd", 201}};
    putIfGiven(message, "roomid", roomId);
    putIfGiven(message, "staruserid", starId);
    putIfGiven(message, "userid", userId);
    putIfGiven(message, "nickname", nickName);
    message["richlevel"] = std::to_string(richLevel);
    message["ismaster"] = "0";
    putIfGiven(message, "ext", ext);
    putIfGiven(message, "key", key);
    // Printed once, so the log shows exactly the text that is sent, without its newline.
    std::string text = compactText(message);
    lumora::Log::write("进入房间：" + text);
    return lineOf(std::move(text));
}

std::vector<std::uint8_t> SocketRequestMethod::packageLeaveRoom()
{
    // The nested braces make an object, {"cmd":202}, because the inner pair starts with a text.
    return DictionaryUniversalEncode({{"cmd", 202}});
}

// All the keys are always present here: an absent nickname is sent as "" instead of being left
// out, unlike in packageEnterRoom().
std::vector<std::uint8_t> SocketRequestMethod::packageSendChatMessage(const Text& nickName,
                                                                      std::int32_t senderRichLevel,
                                                                      const std::string& receiverId,
                                                                      const Text& receiverNick,
                                                                      std::int32_t recvRichLevel,
                                                                      const std::string& chatMsg,
                                                                      bool isPublic)
{
    // `issecrect` is the inverse of `isPublic`: a public message sends "0", a private one "1".
    return DictionaryUniversalEncode({
        {"cmd", 501},
        {"nickname", nickName.value_or("")},
        {"richlevel", std::to_string(senderRichLevel)},
        {"receiverid", receiverId},
        {"receivername", receiverNick.value_or("")},
        {"receiverrichlevel", std::to_string(recvRichLevel)},
        {"chatmsg", chatMsg},
        {"issecrect", isPublic ? "0" : "1"},
    });
}

// The chat fields go into a nested `content` object, while `cmd`, the room and the time stay at
// the top level. The receiver's id is put in both.
nlohmann::json SocketRequestMethod::packagePrivateChatMessage(const Text& senderName,
                                                              std::int32_t senderRichLevel,
                                                              const Text& receiverId,
                                                              const Text& receiverNick,
                                                              std::int32_t recvRichLevel,
                                                              const Text& roomId, const Text& sendtime,
                                                              const Text& chatMsg)
{
    // A number here, whereas packageSendChatMessage() sends the same key as a text; code reading
    // both shapes must accept either.
    nlohmann::json content = {{"issecrect", 1}};
    putIfGiven(content, "chatmsg", chatMsg);
    putIfGiven(content, "receiverid", receiverId);
    putIfGiven(content, "receivername", receiverNick);
    content["receiverrichlevel"] = std::to_string(recvRichLevel);
    putIfGiven(content, "sendername", senderName);
    content["senderrichlevel"] = std::to_string(senderRichLevel);

    // The same `cmd` as a public chat line, so it can take the path that dispatch gives to 501.
    nlohmann::json message = {{"cmd", 501}};
    putIfGiven(message, "receiverid", receiverId);
    putIfGiven(message, "roomid", roomId);
    putIfGiven(message, "time", sendtime);
    message["content"] = std::move(content);
    return message;
}
