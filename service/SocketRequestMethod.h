#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Builds the lines the client writes to a room's chat server: one compact JSON object per
// line, ended by "\n", with a numeric `cmd`; every other value is a text. An absent
// (std::nullopt) text is left out of the message unless a builder says otherwise.
class SocketRequestMethod {
public:
    using Text = std::optional<std::string>;

    // The UTF-8 JSON text of `object` followed by "\n".
    static std::vector<std::uint8_t> DictionaryUniversalEncode(const nlohmann::json& object);

    static std::vector<std::uint8_t> packageSendHeart();
    static std::vector<std::uint8_t> packageEnterRoom(const Text& roomId, const Text& starId,
                                                      const Text& userId, const Text& nickName,
                                                      std::int32_t richLevel, const Text& ext,
                                                      const Text& key);
    static std::vector<std::uint8_t> packageLeaveRoom();
    static std::vector<std::uint8_t> packageSendChatMessage(const Text& nickName,
                                                            std::int32_t senderRichLevel,
                                                            const std::string& receiverId,
                                                            const Text& receiverNick,
                                                            std::int32_t recvRichLevel,
                                                            const std::string& chatMsg,
                                                            bool isPublic);
    // The sender's own copy of a private message (sent over HTTP), shaped like a received
    // chat message so that the chat page shows it the same way.
    static nlohmann::json packagePrivateChatMessage(const Text& senderName,
                                                    std::int32_t senderRichLevel,
                                                    const Text& receiverId, const Text& receiverNick,
                                                    std::int32_t recvRichLevel, const Text& roomId,
                                                    const Text& sendtime, const Text& chatMsg);
};
