#pragma once
// The client of an accounts benchmark: a home folder of the benchmark's own (for the remembered
// account and the history), the service's calls going to a started stand-in, and the network up.
#include "tools/standin/StandinService.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

// False when the home or the service could not be made.
inline bool pointClientAtStandin(lumora::StandinService& service, const std::string& homePrefix)
{
    std::string pattern = "/tmp/" + homePrefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    lumora::AppFolders::setHome(pattern);
    if (!service.start() || ClientConfig::apply("webRoot = " + service.webRoot()))
        return false;
    lumora::Reachability::setOverride(lumora::NetworkStatus::ReachableViaWiFi);
    return true;
}

// Logs the demo user in through the service, as the login screen does; false when no answer
// came in time.
inline bool logInDemoUser()
{
    bool loggedIn = false;
    AppHttpRequest::httpPostRequestWithBlock(
        nullptr, "loginWithUserInfo", HttpRequestMethod::packageLogin("lumora_demo", "demo1234", false, ""),
        [&](const std::optional<std::string>& text, const std::optional<lumora::Error>&) {
            auto reply = lumora::jsonParse(text.value_or(""));
            if (reply && reply->is_object() && reply->contains("data"))
                HttpResponseParseMethod::fillUserInfo((*reply)["data"]);
            UserInfo::sharedInstance().isLogin = true;
            loggedIn = true;
        });
    return lumora::RunLoop::main().runUntil([&] { return loggedIn; }, std::chrono::seconds(10));
}
