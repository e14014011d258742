/*
 * Builds and encodes the chat server's outgoing lines and reads loosely typed JSON values, where a
 * number may arrive as text.
 */
#include "tools/standin/ChatLines.h"

#include <charconv>
#include <ctime>

namespace lumora::chatlines {

// Text is read up to the first non-digit: "12abc" gives 12, while "abc", " 5" and a number too
// large for the type give 0.
long long integerOf(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float())
        return static_cast<long long>(value.get<double>());
    if (!value.is_string())
        return 0;
    const auto& text = value.get_ref<const std::string&>();
    long long number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

std::string textOf(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return {};
}

// The sender's id comes from `sender`, never from the line itself; nickname and level in the line
// win unless empty.
nlohmann::json receivedChat(const nlohmann::json& sent, const Sender& sender, const std::string& roomId)
{
    auto field = [&](const char* name) { return textOf(sent.value(name, nlohmann::json())); };
    return {
        {"cmd", 501},
        {"roomid", roomId},
        {"time", std::to_string(std::time(nullptr))},
        {"content",
         {{"senderid", sender.userId},
          {"sendername", field("nickname").empty() ? sender.nickName : field("nickname")},
          {"senderrichlevel", field("richlevel").empty() ? sender.richLevel : field("richlevel")},
          {"receiverid", field("receiverid")},
          {"receivername", field("receivername")},
          {"receiverrichlevel", field("receiverrichlevel")},
          {"chatmsg", field("chatmsg")},
          {"issecrect", field("issecrect") == "1" ? 1 : 0}}},
    };
}

nlohmann::json error(int errorno) { return {{"cmd", 901}, {"errorno", errorno}}; }

// Without the replace handler dump() would throw on invalid UTF-8. Line breaks inside texts are
// escaped, so the final "\n" is the only one.
std::string encode(const nlohmann::json& line)
{
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace lumora::chatlines
