#include "service/SocketResponseParseMethod.h"

#include "platform/foundation/Log.h"
#include "service/JsonRead.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// One line without its "\n": the message object, or nothing for a line to drop.
std::optional<nlohmann::json> decodeLine(std::string_view line)
{
    if (line.empty() || !lumora::jsonNestingWithin(line, SocketResponseParseMethod::kMaxNesting))
        return std::nullopt;
    // The parser rejects broken UTF-8 inside texts, and any non-ASCII byte outside them.
    auto message = lumora::jsonParse(line);
    if (!message || !message->is_object())
        return std::nullopt;
    return message;
}

// A `cmd` sent as a text still counts ("601"); a missing or unreadable one reads as 0.
void dispatch(const nlohmann::json& message, SocketResponseParseDelegate& delegate)
{
    switch (lumora::jsonInt(message, "cmd")) {
    case 100: return delegate.handleGetBroadcast(message);
    case 342: return delegate.handleSpeakLevel(message);
    case 401: return delegate.handleGetStar(message);
    case 501: return delegate.handleGetChatMsg(message);
    case 601: return delegate.handleGetGift(message);
    case 602: return delegate.handleGetGlobalGift(message);
    case 603: return delegate.handleGetFlyScreen(message);
    case 606: return delegate.handleGetRushSeat(message);
    case 611: return delegate.handleGetWinning(message);
    case 613:
        if (!delegate.respondsToHandleGetVote())
            return;
        lumora::Log::write("dict---" + message.dump());
        return delegate.handleGetVote(message);
    case 702: return delegate.handleGetAgreeVod(message);
    case 801: return delegate.handleGetKicking(message);
    case 804: return delegate.handleGetClosedRoom(message);
    case 901: return delegate.handleGetError(message);
    case 1001: return delegate.handleGetSealedNumber(message);
    default: return delegate.handleGetOther(message);
    }
}

} // namespace

void SocketResponseParseMethod::socketResponseParseMessage(SocketReceiveBuffer& buffer,
                                                           std::span<const std::uint8_t> data,
                                                           SocketResponseParseDelegate* delegate)
{
    // Decode the whole read before any handler runs: a handler may reset the connection
    // and with it the buffer.
    std::vector<nlohmann::json> messages;
    buffer.append(data, [&](std::string_view line) {
        if (auto message = decodeLine(line))
            messages.push_back(std::move(*message));
    });
    if (!delegate)
        return;
    for (const nlohmann::json& message : messages)
        dispatch(message, *delegate);
}

