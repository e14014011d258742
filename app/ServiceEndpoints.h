#pragma once
#include "platform/foundation/Error.h"

#include <optional>
#include <string>

namespace lumora {

// Points the client at another web root. The endpoints the configuration places below its web
// root (pictures, payments, statistics, survey, song search) move along with it, so that one
// address is enough to run against a service that serves them all, such as the stand-in.
std::optional<Error> moveServiceEndpoints(const std::string& newWebRoot);

} // namespace lumora
