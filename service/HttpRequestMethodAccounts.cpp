/*
 * Builds the signed form fields for the account calls: sign-in, registration, profile, fan and
 * follow lists, and the daily record. A call without arguments goes straight to
 * packageUniversalDictionary with nil, one with arguments goes through signedCall, and the three
 * calls that begin a session go through sessionStartingCall, which also clears the shared
 * ServerInfo. Nothing is sent from here. The returned "key" already covers the other values in
 * their order, so a caller that alters or reorders a field makes the signature stop matching.
 */
#include "service/HttpRequestMethod.h"

#include "service/ClientConfig.h"
#include "service/ServiceArgs.h"

using Parameters = HttpRequestMethod::Parameters;

// Building this request has a side effect: the current session is dropped at once, even if the
// result is never sent.
Parameters HttpRequestMethod::packageLogin(const Text& name, const Text& passwd, bool autologin, const Text& code)
{
    return sessionStartingCall("MobileService.UserService.loginWithUserInfo",
        ServiceArgs()
            .text("userName", name)
            .text("password", passwd)
            .flag("isAutoLogin", autologin)
            .orEmpty("code", code));
}

Parameters HttpRequestMethod::packageRegister(const Text& name, const Text& passwd, const Text& email, const Text& code)
{
    return sessionStartingCall("MobileService.UserService.registerForUserInfo",
        ServiceArgs()
            .text("userName", name)
            .text("password", passwd)
            .text("email", email)
            .always("sign", "")
            .always("fromType", "")
            .orEmpty("code", code));
}

// Clears the current session while building, as packageLogin does.
Parameters HttpRequestMethod::packageThirdPartLogin(const Text& openId, const Text& partner, const Text& nick)
{
    // Signs partner, openId and the shared constant in that order, without separators. A nil one
    // counts as empty text: partner "2" with openId "ab" signs "2ab" plus the constant, and a nil
    // partner signs "ab" plus the constant.
    std::string sign = signature(partner.value_or("") + openId.value_or("") + ClientConfig::platformLoginConstant());
    return sessionStartingCall("MobileService.UserService.platformLogin",
        ServiceArgs()
            .text("openID", openId)
            .text("PartnerID", partner)
            .always("Sign", sign)
            .orEmpty("NewNickName", nick));
}

// Leaves the session in ServerInfo untouched, so this envelope still carries its sid and uid.
// Forgetting the session locally is up to the caller.
Parameters HttpRequestMethod::packageLogout()
{
    return packageUniversalDictionary("MobileService.UserService.logout", std::nullopt);
}

// The new password comes first in the parameters, the old one second. Both have the same type, so
// swapped arguments compile without a warning.
Parameters HttpRequestMethod::packageModifyPassword(const Text& newPassword, const Text& old, const Text& code)
{
    return signedCall("MobileService.UserService.changePassword",
        ServiceArgs().text("oldPassword", old).text("newPassword", newPassword).orEmpty("code", code));
}

Parameters HttpRequestMethod::packageModifyNickName(const Text& nickName)
{
    return signedCall("MobileService.UserService.setNickName", ServiceArgs().text("nickName", nickName));
}

Parameters HttpRequestMethod::packageModifyUserInfo(const Text& nickName, const Text& sex, const Text& homeaddr)
{
    // The profile fields sit one level down, in a "data" object inside the arguments, not beside
    // it.
    ServiceArgs data;
    data.text("nickName", nickName).text("sex", sex).text("location", homeaddr);
    return signedCall("MobileService.UserService.setUserInfo", ServiceArgs().object("data", std::move(data)));
}

// Uses the same service method as packageModifyUserInfo; what tells the two apart is the content
// of "data", here the fixed text "logo" and no picture bytes.
Parameters HttpRequestMethod::packageUploadUserLogo()
{
    ServiceArgs data;
    data.always("userLogo", "logo");
    return signedCall("MobileService.UserService.setUserInfo", ServiceArgs().object("data", std::move(data)));
}

Parameters HttpRequestMethod::packageModifyEmailAddr(const Text& email, const Text& passwd)
{
    return signedCall(
        "MobileService.UserService.setEmail", ServiceArgs().text("email", email).text("password", passwd));
}

Parameters HttpRequestMethod::packageCheckUserEmailBind()
{
    return packageUniversalDictionary("MobileService.UserService.checkUserEmailBind", std::nullopt);
}

Parameters HttpRequestMethod::packageGetUserInfo(const Text& userId)
{
    return signedCall("MobileService.UserService.getUserInfo", ServiceArgs().text("userId", userId));
}

// size limits the photos asked for: it travels as "photoCount", not as a page size.
Parameters HttpRequestMethod::packageGetUserTotalInfo(const Text& userId, int size)
{
    return signedCall(
        "MobileService.UserService.getUserTotalInfo", ServiceArgs().text("userId", userId).decimal("photoCount", size));
}

Parameters HttpRequestMethod::packageGetUserFansList(int page, int size, const Text& keyword)
{
    return signedCall("MobileService.UserService.getFansList",
        ServiceArgs().decimal("page", page).decimal("pageSize", size).text("keyword", keyword));
}

// The paging numbers go out as given, without a range check, so the caller must pass valid ones.
Parameters HttpRequestMethod::packageGetUserFollowList(int page, int size, int order, const Text& keyword, bool islive)
{
    return signedCall("MobileService.UserService.getFollowList",
        ServiceArgs()
            .decimal("page", page)
            .decimal("pageSize", size)
            .decimal("orderType", order)
            .flag("isLiving", islive)
            .text("keyword", keyword));
}

// Calls getRecordStatus; the call to logUserDayRecord is made by packageUserDailySignIn below.
Parameters HttpRequestMethod::dailySignIn()
{
    return packageUniversalDictionary("MobileService.UserService.getRecordStatus", std::nullopt);
}

Parameters HttpRequestMethod::packageGetUserSignInInfo()
{
    return packageUniversalDictionary("MobileService.UserService.getUserDayRecordInfo", std::nullopt);
}

Parameters HttpRequestMethod::packageUserDailySignIn()
{
    return packageUniversalDictionary("MobileService.UserService.logUserDayRecord", std::nullopt);
}

Parameters HttpRequestMethod::packageGetAwardList()
{
    return packageUniversalDictionary("MobileService.UserService.getAwardList", std::nullopt);
}
