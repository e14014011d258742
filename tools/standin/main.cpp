// lumora-standin: serves the stand-in service on 127.0.0.1 until SIGINT or SIGTERM.
// Prints its web root on the first line of stdout, the rooms' chat port on the second, the
// statistics host on the third and the update-check host on the fourth, then one line per
// request to the web root on stderr. With --folder, the payment desk keeps its App Store orders
// and credits there across restarts.
#include "tools/standin/StandinService.h"
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/PaymentDesk.h"
#include "tools/standin/SharedConstants.h"
#include "tools/standin/StandinData.h"
#include "tools/standin/StatisticsHost.h"
#include "tools/standin/UpdateCheckHost.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace {

struct Options {
    int port = 0;
    std::filesystem::path fixtures = lumora::StandinService::defaultFixtures();
    std::filesystem::path clientConfig = lumora::StandinService::defaultClientConfig();
    bool lively = false;
    std::string captcha;
    std::filesystem::path folder; // where the payment desk keeps its orders and credits
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--lively") {
            options.lively = true;
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        std::string value = argv[++i];
        if (name == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return std::nullopt;
            options.port = static_cast<int>(port);
        } else if (name == "--fixtures") {
            options.fixtures = value;
        } else if (name == "--config") {
            options.clientConfig = value;
        } else if (name == "--folder") {
            options.folder = value;
        } else if (name == "--captcha") {
            if (value.empty())
                return std::nullopt;
            options.captcha = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: lumora-standin [--port N] [--fixtures DIR] [--config FILE] [--lively] [--captcha CODE] [--folder DIR]\n";
        return 2;
    }
    // Without its data it would answer every request with nothing: it says what is missing instead.
    if (auto missing = lumora::StandinData::missing(options->fixtures, options->clientConfig)) {
        std::cerr << "lumora-standin: " << *missing << "\n";
        return 1;
    }
    // Blocked before the server's threads start, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    lumora::StandinService service(options->fixtures, options->clientConfig);
    if (!service.start(options->port)) {
        std::cerr << "lumora-standin: cannot listen on 127.0.0.1:" << options->port << "\n";
        return 1;
    }
    if (!options->folder.empty() && !service.payments().keepIn(options->folder)) {
        std::cerr << "lumora-standin: the payments kept in " << options->folder.string() << " are damaged\n";
        return 1;
    }
    if (options->lively) {
        service.setLively(std::chrono::seconds(3));
        service.seedDemoData();
    }
    service.accounts().setFixedCaptcha(options->captcha);
    std::mutex logMutex;
    service.setRequestObserver([&logMutex](const lumora::ReceivedRequest& request, int status) {
        std::string mtd = lumora::fieldValue(request.fields, "mtd");
        std::lock_guard lock(logMutex);
        std::cerr << request.method << " " << request.path << (mtd.empty() ? "" : " " + mtd) << " " << status
                  << std::endl;
    });
    // The statistics agent's two hosts live apart from the web root, each on a port of its own.
    lumora::StatisticsHost statistics(lumora::SharedConstants::load(options->clientConfig));
    lumora::UpdateCheckHost updates;
    if (!statistics.start() || !updates.start()) {
        std::cerr << "lumora-standin: cannot listen for the statistics hosts\n";
        return 1;
    }
    std::cout << service.webRoot() << "\n" << service.chatPort() << "\n" << statistics.root() << "\n"
              << updates.root() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    statistics.stop();
    updates.stop();
    service.stop();
    return 0;
}
