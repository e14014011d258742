#pragma once
// The stand-in service on loopback with the client's calls pointed at it and the network up: the
// stage every benchmark that talks to the service starts from.
#include "platform/net/Reachability.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

namespace lumora::bench {

struct ClientOnStandin {
    StandinService service;
    bool started = service.start();
    ClientOnStandin()
    {
        ClientConfig::apply("webRoot = " + service.webRoot());
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    }
};

} // namespace lumora::bench
