#pragma once
#include "platform/foundation/Error.h"
#include "service/ServiceReply.h"

#include <optional>
#include <string>

// What a failed service call shows: the service's own text, or "网络连接超时！" when the call
// brought none (a transport failure).
inline std::string serviceFailureText(const std::optional<lumora::Error>& error)
{
    std::string description = error ? error->description() : std::string();
    return description.empty() ? "网络连接超时！" : description;
}

// What a failed song call shows the viewer: the service's own refusal text, or "网络连接超时！"
// for any failure of the transport, whose description is the platform's, not the viewer's.
inline std::string serviceRefusalText(const std::optional<lumora::Error>& error)
{
    return serviceFailureText(error && error->domain == kServiceErrorDomain ? error : std::nullopt);
}
