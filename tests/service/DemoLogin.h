#pragma once
// The stand-in service's demo user (or another of its users) logged in through the service, as
// the login screen does: the calls after it carry the user's session and UserInfo holds the user.
#include "platform/foundation/RunLoop.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "tests/testkit/ExchangeWait.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

// A user of the stand-in's accounts logged in the same way; false when no answer came within
// `wait` (real time).
inline bool logInUser(const std::string& name, const std::string& password,
                      std::chrono::milliseconds wait = kExchangeWait)
{
    bool loggedIn = false;
    AppHttpRequest::httpPostRequestWithBlock(
        nullptr, "loginWithUserInfo", HttpRequestMethod::packageLogin(name, password, false, ""),
        [&](const std::optional<std::string>& text, const std::optional<lumora::Error>&) {
            auto reply = lumora::jsonParse(text.value_or(""));
            if (reply && reply->is_object() && reply->contains("data"))
                HttpResponseParseMethod::fillUserInfo((*reply)["data"]);
            UserInfo::sharedInstance().isLogin = true;
            loggedIn = true;
        });
    return lumora::RunLoop::main().runUntil([&] { return loggedIn; }, wait);
}

inline bool logInDemoUser(std::chrono::milliseconds wait = kExchangeWait)
{
    return logInUser("lumora_demo", "demo1234", wait);
}
