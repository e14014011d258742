/*
 * Builds the text for a failed request's log entry: a label for the request, then the error's
 * description, domain and code.
 */
#include "service/FailedRequestLog.h"

#include "platform/foundation/Log.h"

std::string requestName(std::string_view pathOrUrl, const lumora::Parameters& para)
{
    // The first "mtd" entry wins, even with an empty value.
    for (const auto& [key, value] : para)
        if (key == "mtd")
            return value;
    return std::string(pathOrUrl);
}

void logFailedRequest(std::string_view request, const lumora::Error& error)
{
    lumora::Log::write("request failed: " + std::string(request) + ": " + error.description() + " (" + error.domain +
                       " " + std::to_string(error.code) + ")");
}
