#include "recharge/PaymentRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/HttpClient.h"

#include <chrono>

using namespace lumora;

namespace PaymentRequest {

void get(std::string url, Answer onMain)
{
    DispatchQueue::global()->async([url = std::move(url), onMain = std::move(onMain)]() mutable {
        const auto timeout = std::chrono::milliseconds(static_cast<long long>(kTimeoutSeconds * 1000));
        HttpResult result = HttpClient::getSynchronously(url, timeout);
        // Whatever error came with it, a body that reads as a JSON object is the answer.
        std::optional<nlohmann::json> object;
        auto parsed = nlohmann::json::parse(result.response.text(), nullptr, false);
        if (parsed.is_object())
            object = std::move(parsed);
        DispatchQueue::main()->async([object = std::move(object), onMain = std::move(onMain)] { onMain(object); });
    });
}

} // namespace PaymentRequest
