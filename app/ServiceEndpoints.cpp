/*
 * Redirects the client's services by writing "name = value" lines and handing them to
 * ClientConfig::apply, whose error, if any, is the result. One function moves the web root with
 * the endpoints below it, the other sets the two statistics hosts.
 */
#include "app/ServiceEndpoints.h"

#include "service/ClientConfig.h"

namespace lumora {

std::optional<Error> moveServiceEndpoints(const std::string& newWebRoot)
{
    const std::string oldRoot = ClientConfig::webRoot();
    // The song search host is written without the trailing "/".
    const std::string oldBase = oldRoot.substr(0, oldRoot.find_last_not_of('/') + 1);
    const std::string newBase = newWebRoot.substr(0, newWebRoot.find_last_not_of('/') + 1);
    // The values are copied before apply runs, so they are compared with the old root.
    const std::pair<const char*, std::string> endpoints[] = {
        {"imageHost", ClientConfig::imageHost()},           {"paymentHost", ClientConfig::paymentHost()},
        {"statisticsHost", ClientConfig::statisticsHost()}, {"updateCheckHost", ClientConfig::updateCheckHost()},
        {"surveyWebRoot", ClientConfig::surveyWebRoot()},   {"songSearchHost", ClientConfig::songSearchHost()},
        {"versionLookupUrl", ClientConfig::versionLookupUrl()},
    };
    std::string lines = "webRoot = " + newBase + "/\n";
    // The prefix must end at a "/" or at the value's end. With old base "root" and new base "new",
    // "root/pic/" becomes "new/pic/", while "root2/pic/" stays.
    for (const auto& [key, value] : endpoints)
        if (value.rfind(oldBase, 0) == 0 && (value.size() == oldBase.size() || value[oldBase.size()] == '/'))
            lines += std::string(key) + " = " + newBase + value.substr(oldBase.size()) + "\n";
    return ClientConfig::apply(lines);
}

std::optional<Error> moveStatisticsEndpoints(const std::string& statisticsHost, const std::string& updateCheckHost)
{
    std::string lines;
    if (!statisticsHost.empty())
        lines += "statisticsHost = " + statisticsHost + "\n";
    if (!updateCheckHost.empty())
        lines += "updateCheckHost = " + updateCheckHost + "\n";
    return ClientConfig::apply(lines);
}

} // namespace lumora
