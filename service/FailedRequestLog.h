#pragma once
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"

#include <string>
#include <string_view>

// What a service request asked for, as its log line names it: the service method of an
// envelope call (its "mtd" field), otherwise the path or address it went to.
std::string requestName(std::string_view pathOrUrl, const lumora::Parameters& para = {});

// One log line for a request that failed: the service could not be reached, or it answered
// something that is no usable reply. The screens show what they show; the log says why.
void logFailedRequest(std::string_view request, const lumora::Error& error);
