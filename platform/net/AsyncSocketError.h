#pragma once
#include "platform/foundation/Error.h"

#include <string>

namespace lumora {

// Failures the socket itself reports.
inline constexpr const char* kAsyncSocketErrorDomain = "AsyncSocketErrorDomain";
enum AsyncSocketErrorCode : long {
    AsyncSocketBadParamError = 1,   // no host, or a port outside 1-65535
    AsyncSocketBusyError,           // connecting while connected, connecting or closing
    AsyncSocketClosedError,         // the peer ended the stream
    AsyncSocketNetworkError,        // the name did not resolve, or another non-system failure
    AsyncSocketReadTimeoutError,
    AsyncSocketWriteTimeoutError,
    AsyncSocketWriteQueueFullError, // the peer takes our writes too slowly
};

// Failures of the system's calls (refused, reset, unreachable) carry their errno here.
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";

inline Error asyncSocketError(AsyncSocketErrorCode code, std::string description)
{
    return Error{kAsyncSocketErrorDomain, code, {{"description", std::move(description)}}};
}

} // namespace lumora
