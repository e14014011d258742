#pragma once
// The hosts a run of the real program talks to, on loopback: the stand-in service, the
// statistics host and the update-check host, with the options that point the program at them.
#include "tools/standin/SharedConstants.h"
#include "tools/standin/StandinService.h"
#include "tools/standin/StatisticsHost.h"
#include "tools/standin/UpdateCheckHost.h"

#include <string>
#include <vector>

namespace lumora::bench {

struct ProgramHosts {
    StandinService service;
    StatisticsHost statistics{SharedConstants::load(StandinService::defaultClientConfig())};
    UpdateCheckHost updates;
    bool started = service.start() && statistics.start() && updates.start();

    std::vector<std::string> options() const
    {
        return {"--web-root", service.webRoot(), "--statistics-host", statistics.root(), "--update-check-host",
                updates.root()};
    }
};

} // namespace lumora::bench
