#pragma once
#include <nlohmann/json_fwd.hpp>

// What a room does with each chat message, chosen by the message's `cmd`. Every handler is
// optional and receives the whole decoded line.
class SocketResponseParseDelegate {
public:
    virtual ~SocketResponseParseDelegate() = default;

    virtual void handleGetError(const nlohmann::json& message) {}
    virtual void handleSpeakLevel(const nlohmann::json& message) {}
    virtual void handleGetStar(const nlohmann::json& message) {}
    virtual void handleGetGift(const nlohmann::json& message) {}
    virtual void handleGetGlobalGift(const nlohmann::json& message) {}
    virtual void handleGetFlyScreen(const nlohmann::json& message) {}
    virtual void handleGetBroadcast(const nlohmann::json& message) {}
    virtual void handleGetRushSeat(const nlohmann::json& message) {}
    virtual void handleGetWinning(const nlohmann::json& message) {}
    virtual void handleGetAgreeVod(const nlohmann::json& message) {}
    virtual void handleGetKicking(const nlohmann::json& message) {}
    virtual void handleGetClosedRoom(const nlohmann::json& message) {}
    virtual void handleGetChatMsg(const nlohmann::json& message) {}
    virtual void handleGetSealedNumber(const nlohmann::json& message) {}
    virtual void handleGetOther(const nlohmann::json& message) {}
    virtual void handleGetVote(const nlohmann::json& message) {}

    // Votes are logged before they are handled, so a delegate that takes them says so;
    // a delegate that does not gets no vote and no log.
    virtual bool respondsToHandleGetVote() const { return false; }
};
