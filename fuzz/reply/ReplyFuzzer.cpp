// Any bytes as a service reply: either a success or the service's error, never a crash; and
// whatever `data` a success carries, the room flattening and the user filling take it.
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/ServiceReply.h"

#include <nlohmann/json.hpp>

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
        return 0;
    }
    if (reply.sessionid.has_value() != reply.servertime.has_value())
        std::abort();
    nlohmann::json object = *lumora::jsonParse(body);
    if (const nlohmann::json* payload = lumora::jsonObject(object, "data")) {
        HttpResponseParseMethod::fillUserInfo(*payload);
        HttpResponseParseMethod::flattenLiveInfo(*payload);
    }
    return 0;
}
