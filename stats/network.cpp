/*
 * Sends one JSON object as a form field and answers with a JSON text, whatever happens. A failure
 * to serialize or to connect gives a fixed error text, so callers read one kind of result and need
 * no exception handling for these cases.
 */
#include "stats/network.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::string network::SendData(const std::string& url, const nlohmann::json& data, const std::string& dataIndentify)
{
    std::string text;
    try {
        // dump throws when a text is not valid UTF-8.
        text = data.dump();
    } catch (const nlohmann::json::exception& error) {
        Log::write(std::string("Serialization Error: ") + error.what());
        return kSerializationErrorText;
    }
    const std::string body = dataIndentify + "=" + text;
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body.assign(body.begin(), body.end());
    request.timeout = kTimeout;
    HttpResult result = HttpClient::sendSynchronously(request);
    // Status 0 is taken as no response; an HTTP error such as 500 goes on below as a reply.
    if (result.response.statusCode == 0) {
        if (result.error)
            Log::write("Connection to server failed.");
        return kNetworkErrorText;
    }
    const std::string reply = dataIndentify == "versionInfo" ? result.response.text() : std::string(kOkText);
    Log::write("RET JSON STR = " + reply);
    return percentUnescape(reply).value_or(std::string());
}
