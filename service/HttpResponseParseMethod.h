#pragma once
#include "platform/foundation/Error.h"
#include "service/BalanceReadings.h"
#include "service/HttpResponseParseResultDelegate.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The room screens' service calls in the delegate style: each sends one request and reports a
// status, a text and the payload taken apart to its delegate. The request holds the delegate
// until the report is made, and belongs to the object behind it: that screen's
// cancelAllRequestWithMethod(this, ...) withdraws it. A nil delegate is allowed. Calls with the network test report only
// NetworkUnconnect when the network is down, and send nothing.
class HttpResponseParseMethod {
public:
    using Delegate = std::shared_ptr<HttpResponseParseResultDelegate>;
    using Text = std::optional<std::string>;

    // Refreshes the current user (network test).
    static void GetUserInfo(const Text& userId, Delegate delegate);
    // The viewer's free-star count and next sync time (network test).
    static void GetStar(const Text& roomId, Delegate delegate);
    static void GetAssignVistorInfo(const Text& roomId, Delegate delegate);
    // The room information, flattened (network test).
    static void GetLiveInfo(const Text& roomId, Delegate delegate);
    // Bans for 300 s, kicks out for 3600 s (network test).
    static void BanChat(const Text& starId, const Text& toId, const Text& room, const Text& toNickName,
                        Delegate delegate);
    static void KickoutRoom(const Text& starId, const Text& toId, const Text& room, const Text& toNickName,
                            Delegate delegate);
    static void SendGift(const Text& toUserId, int32_t giftId, int32_t num, const Text& room, Delegate delegate);
    static void GetRoomAudienceNumber(const Text& roomId, const Text& starId, Delegate delegate);
    static void SendPrivateMsg(const Text& toUserId, const Text& content, const Text& room,
                               const Text& toNickName, int32_t richlevel, Delegate delegate);
    static void QueryQivPlayStatus(const Text& userId, const Text& roomId, Delegate delegate);
    static void SendFreeVote(const std::string& starUserId, Delegate delegate);
    static void GetFreeVotesInfoWithDelegate(Delegate delegate);
    // Withdraws the owner's queued and running requests of that method on MServices.php.
    static void cancelAllRequestWithMethod(const void* owner, std::string_view method);

    // True when the network is reachable; otherwise tells the delegate.
    static bool CheckNetworkConnection(HttpResponseParseResultDelegate* delegate);
    // Status 4 with the error's description, or "网络异常" when it has none; nothing without an error.
    static void GetErrorInfo(const std::optional<lumora::Error>& error, int32_t& status, std::string& desc);
    static void setSuccessStatus(int32_t& status, std::string& desc);
    static void setFailureStatus(int32_t& status, std::string& desc);

    // Fills the current user from the record (`data`) a login or registration answered with:
    // a new account's balance starts (BalanceReadings), and LUMORA_USER_LOGIN is posted.
    static void fillUserInfo(const nlohmann::json& data);
    // Fills the current user from the record a read that left with `ticket` found, unless it
    // does not follow the one written last; its balance goes through BalanceReadings. Whether
    // it was written.
    static bool fillUserInfo(const nlohmann::json& data, const BalanceReadings::Ticket& ticket);
    // The room reply's `data` flattened into the one dictionary that LiveInfo and the rooms read.
    static nlohmann::json flattenLiveInfo(nlohmann::json data);
};
