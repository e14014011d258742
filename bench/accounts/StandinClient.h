#pragma once
// The client of an accounts benchmark: a home folder of the benchmark's own (for the remembered
// account and the history), the service's calls going to a started stand-in, and the network up.
#include "tests/service/DemoLogin.h"
#include "tools/standin/StandinService.h"

#include "platform/foundation/AppFolders.h"
#include "platform/net/Reachability.h"
#include "service/ClientConfig.h"

#include <cstdlib>
#include <string>

// False when the home or the service could not be made.
inline bool pointClientAtStandin(lumora::StandinService& service, const std::string& homePrefix)
{
    std::string pattern = "/tmp/" + homePrefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    lumora::AppFolders::setHome(pattern);
    if (!service.start() || ClientConfig::apply("webRoot = " + service.webRoot()))
        return false;
    lumora::Reachability::setOverride(lumora::NetworkStatus::ReachableViaWiFi);
    return true;
}
