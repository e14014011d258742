#pragma once
#include "platform/foundation/Error.h"
#include "service/ServiceReply.h"

#include <optional>
#include <string>

// The text a screen shows for a failed service call: the error's own text (the service's
// `errorcode` for a refusal), or the screen's fallback when that is empty or when the reply
// could not be read (whose English text is for the log, not for the user).
inline std::string serviceFailureText(const std::optional<lumora::Error>& error, const std::string& fallback)
{
    const std::string text = error && !ServiceReply::isResponseFail(*error) ? error->description() : std::string();
    return text.empty() ? fallback : text;
}
