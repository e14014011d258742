#pragma once
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

namespace lumora::net {

// The JSON value of a reply, and the result with an error when the reply failed, has a content
// type other than the JSON types accepted, or does not parse. The value is null unless the body
// parsed and its type was accepted (a failed reply's JSON body is still given, for callers that
// read it); a body nested deeper than kMostNesting counts as JSON but gives null.
std::pair<nlohmann::json, HttpResult> readJSONReply(HttpResult result);

} // namespace lumora::net
