#pragma once
#include "platform/foundation/Error.h"

#include <optional>
#include <string>

namespace lumora {

// Points the client at another web root. The endpoints the configuration places below its web
// root (pictures, payments, statistics, survey, song search) move along with it, so that one
// address is enough to run against a service that serves them all, such as the stand-in.
std::optional<Error> moveServiceEndpoints(const std::string& newWebRoot);

// Points the statistics agent at its two hosts (each left as it is when empty): the statistics
// host's root and the update-check host's root, both ending in "/".
std::optional<Error> moveStatisticsEndpoints(const std::string& statisticsHost, const std::string& updateCheckHost);

} // namespace lumora
