// Any bytes as a service reply: either a success or the service's error, never a crash.
#include "service/ServiceReply.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view body(reinterpret_cast<const char*>(data), size);
    ServiceReply reply = ServiceReply::interpret(body, "loginWithUserInfo");
    if (reply.error) {
        if (reply.error->domain != kServiceErrorDomain || reply.sessionid || reply.setsConnectedUser)
            std::abort();
    } else if (reply.sessionid.has_value() != reply.servertime.has_value()) {
        std::abort();
    }
    return 0;
}
