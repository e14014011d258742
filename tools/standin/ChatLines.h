#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace lumora::chatlines {

// Who sent a line, as the room knows them.
struct Sender {
    std::string userId, nickName, richLevel, userLogo;
};

// The line a room's connections receive for a chat line (cmd 501) that a viewer sent: the
// sender's and receiver's names and levels and the text under `content`, `issecrect` 0 for a
// public line and 1 for a private one.
nlohmann::json receivedChat(const nlohmann::json& sent, const Sender& sender, const std::string& roomId);

// The chat server's error reply: 605 for a flood, 611 for a user banned from chat.
nlohmann::json error(int errorno);

// The compact JSON text of a line with its "\n"; texts that are not UTF-8 are replaced.
std::string encode(const nlohmann::json& line);

// The integer of a value given as a number or as decimal text; 0 otherwise.
long long integerOf(const nlohmann::json& value);
// A text value as it stands, a number as decimal text, anything else "".
std::string textOf(const nlohmann::json& value);

} // namespace lumora::chatlines
