#pragma once
#include <cstdint>
#include <string>

// The current user's account record, one for the life of the process; main thread only.
// Texts are empty when the service gave none.
class UserInfo {
public:
    static UserInfo& sharedInstance();

    bool isLogin = false;
    bool isThirdWayLogin = false;
    std::string userId;
    std::string halvaneId;
    std::string userName;
    std::string nickName;
    std::string userPhoto;
    std::string location;
    double coin = 0;
    double coinSpend = 0;
    double coinTotal = 0;
    int32_t starLevel = 0;
    int32_t richLevel = 0;
    int32_t sex = 0;
    int32_t xxCount = 0;
    int32_t fansCount = 0;
    int32_t followCount = 0;
    int32_t messageCount = 0;
    int32_t vipLevel = 0;
    int32_t votes = 0;

    bool isSignin() const { return m_isSignin; }
    // Posts SIGNIN_STATUS_CHANGED with the new value on every setting, also of an equal value.
    void setIsSignin(bool isSignin);

    // The logout reset; halvaneId and votes keep their values. Balance readings still out for
    // this account are dropped (BalanceReadings).
    void clear();

    // The share of the way to the next rich (star) level, between 0.09 and 0.99.
    double richProgress() const;
    double starProgress() const;

private:
    UserInfo();
    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;

    bool m_isSignin = true;
};

inline constexpr const char* SIGNIN_STATUS_CHANGED = "SIGNIN_STATUS_CHANGED";
inline constexpr const char* LUMORA_USERINFO_CHANGE = "LUMORA_USERINFO_CHANGE";
// Posted once a login or registration has filled in the record of the account it logged in.
inline constexpr const char* LUMORA_USER_LOGIN = "LUMORA_USER_LOGIN";
// Posted by a screen or view whose action needs a login, with itself as the object.
inline constexpr const char* LUMORANEEDLOGIN = "LUMORANEEDLOGIN";
