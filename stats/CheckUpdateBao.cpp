/*
 * Asks the update host whether a newer version exists: checkUpdate posts a JSON question and
 * blocks, then hands the answer text to checkUpdateReturnOf, which needs no network and can read
 * an answer on its own.
 */
#include "stats/CheckUpdateBao.h"

#include "service/ClientConfig.h"
#include "service/JsonRead.h"
#include "stats/network.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::string CheckUpdateBao::url() { return ClientConfig::updateCheckHost() + kPath; }

CheckUpdateReturn CheckUpdateBao::checkUpdate(const std::string& appKey, const std::string& version,
                                              const std::string& edition, const std::string& channel)
{
    nlohmann::json question = {{"version", version}, {"appkey", appKey}, {"edition", edition}, {"channels", channel}};
    return checkUpdateReturnOf(network::SendData(url(), question, "versionInfo"));
}

CheckUpdateReturn CheckUpdateBao::checkUpdateReturnOf(const std::string& text)
{
    CheckUpdateReturn result;
    auto parsed = jsonParse(text);
    // Text that fails to parse, or parses to something like [1], gives a default result, so the
    // reads below work on an object.
    if (!parsed || !parsed->is_object())
        return result;
    const nlohmann::json& answer = *parsed;
    result.status = jsonInt(answer, "status");
    result.code = jsonText(answer, "code");
    result.description = jsonText(answer, "description");
    // The service's publishDate and setupFile fill time and fileurl.
    result.time = jsonText(answer, "publishDate");
    result.fileurl = jsonText(answer, "setupFile");
    result.forceUpdate = jsonText(answer, "forceUpdate");
    result.version = jsonText(answer, "version");
    return result;
}
