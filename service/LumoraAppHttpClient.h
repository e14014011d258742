#pragma once
#include "platform/net/HttpClient.h"

#include <string>

// The one script under the web root that answers every service method.
inline constexpr const char* kServicePath = "MServices.php";

// The HTTP client through which every service call is sent: the service's web root as base URL,
// "Accept: application/json" on every request, replies handed over as raw bytes.
class LumoraAppHttpClient : public lumora::HttpClient {
public:
    // The shared client of the configured web root, made once on first use and never destroyed.
    // The web root is configured once at start; should a test point it elsewhere, the next
    // call gives that root's own shared client.
    static LumoraAppHttpClient& sharedClient();

    explicit LumoraAppHttpClient(std::string baseURL);
};
