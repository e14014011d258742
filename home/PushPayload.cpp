/*
 * Finds a notice's text in a push payload, testing the alert's type before each read, because
 * nlohmann's get throws on a value of another type; a missing or oddly shaped alert ends as an
 * empty string.
 */
#include "home/PushPayload.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

namespace PushPayload {

std::string alertText(const nlohmann::json& payload)
{
    const nlohmann::json* aps = lumora::jsonObject(payload, "aps");
    if (!aps)
        return {};
    auto alert = aps->find("alert");
    if (alert == aps->end())
        return {};
    if (alert->is_string())
        return alert->get<std::string>();
    if (alert->is_object()) {
        auto body = alert->find("body");
        if (body != alert->end() && body->is_string())
            return body->get<std::string>();
    }
    return {};
}

} // namespace PushPayload
