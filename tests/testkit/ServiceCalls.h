#pragma once
// The service calls the stand-in received, in order: each call's method and decoded arguments.
#include "platform/foundation/PercentEscapes.h"
#include "tools/standin/StandinService.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct ServiceCall {
    std::string mtd;
    nlohmann::json args;
};
inline std::vector<ServiceCall> serviceCalls(const lumora::StandinService& service)
{
    std::vector<ServiceCall> calls;
    for (const auto& request : service.requests())
        if (request.path == "/MServices.php")
            calls.push_back({lumora::fieldValue(request.fields, "mtd"),
                             nlohmann::json::parse(lumora::percentUnescape(lumora::fieldValue(request.fields, "args"))
                                                       .value_or("{}"),
                                                   nullptr, false)});
    return calls;
}
