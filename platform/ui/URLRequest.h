#pragma once
#include "platform/foundation/URLRequestCachePolicy.h"

#include <string>

namespace lumora {

// What a web view is asked to load: an address with its cache policy and time-out.
struct URLRequest {
    std::string url;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60;

    bool operator==(const URLRequest&) const = default;
};

} // namespace lumora
