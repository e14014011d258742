#pragma once
#include <map>
#include <string>

namespace lumora {

// A failure as the platform reports it: a domain, a code and user information.
struct Error {
    std::string domain;
    long code = 0;
    std::map<std::string, std::string> userInfo;

    std::string description() const
    {
        auto it = userInfo.find("description");
        return it == userInfo.end() ? std::string() : it->second;
    }
};

// The URL-loading domain and the codes the client reads.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
enum URLErrorCode : long {
    URLErrorUnknown = -1,
    URLErrorCancelled = -999,
    URLErrorBadURL = -1000,
    URLErrorTimedOut = -1001,
    URLErrorUnsupportedURL = -1002,
    URLErrorCannotFindHost = -1003,
    URLErrorCannotConnectToHost = -1004,
    URLErrorNetworkConnectionLost = -1005,
    URLErrorNotConnectedToInternet = -1009,
    URLErrorBadServerResponse = -1011,
    URLErrorFileDoesNotExist = -1100,
};

} // namespace lumora
