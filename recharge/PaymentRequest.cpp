/*
 * Both entry points share one send, which blocks a background thread on the request and hands the
 * parsed answer to the main queue; they differ in whether the transport may repeat it.
 */
#include "recharge/PaymentRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/HttpClient.h"

#include <chrono>

using namespace lumora;

namespace PaymentRequest {
namespace {

void send(std::string url, bool sendOnce, Answer onMain)
{
    HttpRequest request;
    request.url = std::move(url);
    request.timeout = std::chrono::milliseconds(static_cast<long long>(kTimeoutSeconds * 1000));
    request.sendOnce = sendOnce;
    // The send below waits for the reply, up to 100 seconds, so it must not run on the caller's
    // thread.
    DispatchQueue::global()->async([request = std::move(request), onMain = std::move(onMain)]() mutable {
        HttpResult result = HttpClient::sendSynchronously(request);
        // Whatever error came with it, a body that reads as a JSON object is the answer.
        std::optional<nlohmann::json> object;
        // With exceptions turned off, an empty or broken body gives a discarded value. That fails
        // the object test just as an array or a bare number does, and the answer stays empty.
        auto parsed = nlohmann::json::parse(result.response.text(), nullptr, false);
        if (parsed.is_object())
            object = std::move(parsed);
        DispatchQueue::main()->async([object = std::move(object), onMain = std::move(onMain)] { onMain(object); });
    });
}

} // namespace

void get(std::string url, Answer onMain) { send(std::move(url), false, std::move(onMain)); }
void order(std::string url, Answer onMain) { send(std::move(url), true, std::move(onMain)); }

} // namespace PaymentRequest
