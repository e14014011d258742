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
    // The whole error as the platform prints it: domain, code, its text and its user information.
    std::string fullDescription() const
    {
        const std::string text = description();
        std::string line = "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" +
                           (text.empty() ? "(null)" : text) + "\"";
        if (userInfo.empty())
            return line;
        line += " UserInfo={";
        bool first = true;
        for (const auto& [key, value] : userInfo) {
            line += (first ? "" : ", ") + key + "=" + value;
            first = false;
        }
        return line + "}";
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
