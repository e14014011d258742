#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

// What the delegate-style service calls report: a status (0 success, 1 refused, 3 unusable
// reply, 4 failed request), a text for the user and the call's payload. Every method is
// optional; the empty default stands for a delegate that does not answer it. The reference
// arguments point to integers that live only during the call.
class HttpResponseParseResultDelegate {
public:
    virtual ~HttpResponseParseResultDelegate() = default;

    virtual void NetworkUnconnect(const std::string& text) {}
    virtual void GetUserInfoFinish(int32_t status, const std::string& desc) {}
    virtual void GetStarFinish(int32_t status, const std::string& desc, int32_t* num, int32_t* sync) {}
    // `dic` is null unless status is 0.
    virtual void GetAssignVistorFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) {}
    virtual void GetLiveFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) {}
    virtual void GetRoomAudienceNumberFinish(int32_t status, const std::string& desc, int32_t* num) {}
    virtual void BanChatFinish(int32_t status, const std::string& desc) {}
    virtual void KickoutRoomFinish(int32_t status, const std::string& desc) {}
    virtual void SendGiftFinish(int32_t status, const std::string& desc) {}
    virtual void SendPrivateFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) {}
    virtual void QueryQivPlayStatusFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) {}
    virtual void SendFreeVoteFinish(int32_t status, const std::string& desc) {}
    virtual void GetFreeVotesFinish(int32_t status, const std::string& desc, int32_t num) {}
};
