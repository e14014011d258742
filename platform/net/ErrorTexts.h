#pragma once
#include "platform/foundation/Error.h"

#include <string>
#include <string_view>

namespace lumora {

// What a user is told of a failed request, in the client's language: the description every
// error of the network layer carries, so that a screen showing an error's description never
// shows the transport's own words. Codes without an entry of their own get a general text.
std::string networkErrorText(std::string_view domain, long code);
// The text of an HTTP error status (400 or more), naming the status.
std::string httpStatusText(long status);
// What a reply whose body cannot be read as the expected data is described as.
std::string unreadableReplyText();
// What failed, out of a text of these: its first clause, without the advice to try again, for
// where trying again is not what the user should do. The general failure when `text` is empty.
std::string failureWithoutAdvice(std::string_view text);

} // namespace lumora
