/*
 * Sends requests to the service and turns each raw result into a call of the completion its caller
 * passed. The POST and the GET share envelopeReply, which treats a transport error and an error
 * found inside the reply alike: both are logged and reported as a failure. The two synchronous
 * calls share syncGet and bypass the shared client, while getRequestBaseUrl builds a client of its
 * own for another web root.
 */
#include "service/AppHttpRequest.h"

#include "platform/foundation/Log.h"
#include "service/FailedRequestLog.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/ServiceReply.h"

#include <nlohmann/json.hpp>

using lumora::Error;
using lumora::HttpResult;

namespace {

constexpr std::chrono::seconds kRequestSyncTimeout{30};

// The reply rules shared by the POST and its GET twin; `failureText` is what a failure passes.
lumora::HttpClient::Completion envelopeReply(std::string tag, std::string name, AppHttpRequest::Completion completion,
                                             std::optional<std::string> failureText)
{
    // The closure owns its copies because it can run after the call that made it has returned and
    // its arguments are gone.
    return [tag = std::move(tag), name = std::move(name), completion = std::move(completion),
            failureText = std::move(failureText)](const HttpResult& result) {
        auto fail = [&](const Error& error) {
            logFailedRequest(name, error);
            if (completion)
                completion(failureText, error);
        };
        // The body is interpreted only when the transport reported no error, so each failure is
        // logged and passed on once.
        if (result.error)
            return fail(*result.error);
        std::string body = result.response.text();
        ServiceReply reply = ServiceReply::interpret(body, tag);
        if (reply.error)
            return fail(*reply.error);
        // Tested after both error checks, so a failed reply is logged even when no completion was
        // given.
        if (!completion)
            return; // nobody waits for it: the reply changes nothing
        // Done before the completion, so a request made from inside the completion follows the
        // renewal. The body is moved away last, after interpret has read it.
        reply.renewServerSession();
        completion(std::move(body), std::nullopt);
    };
}

void syncGet(const std::string& url, bool sendOnce, const AppHttpRequest::DataCompletion& completion)
{
    lumora::HttpRequest request;
    request.url = url;
    request.timeout = kRequestSyncTimeout;
    request.sendOnce = sendOnce;
    HttpResult result = lumora::HttpClient::sendSynchronously(request);
    // The request has already run by now; without a completion only its result is dropped.
    if (!completion)
        return;
    if (result.error)
        completion(std::nullopt, result.error);
    else
        completion(std::move(result.response.body), std::nullopt);
}

std::string describe(const Error& error)
{
    return "Error Domain=" + error.domain + " Code=" + std::to_string(error.code) + " \"" +
           error.description() + "\"";
}

} // namespace

void AppHttpRequest::httpPostRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                              Completion completion)
{
    auto& client = LumoraAppHttpClient::sharedClient();
    client.enqueue(owner, client.requestWithMethod("POST", kServicePath, para),
                   envelopeReply(std::string(tag), requestName(kServicePath, para), std::move(completion), std::nullopt));
}

void AppHttpRequest::httpGetRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                             Completion completion)
{
    LumoraAppHttpClient::sharedClient().get(
        owner, kServicePath, para,
        envelopeReply(std::string(tag), requestName(kServicePath, para), std::move(completion), std::string()));
}

void AppHttpRequest::cancelAppHttpRequestWithMethod(Owner owner, std::string_view method, std::string_view path)
{
    LumoraAppHttpClient::sharedClient().cancel(owner, method, path);
}

void AppHttpRequest::httpSyncGetRequest(const std::string& url, const DataCompletion& completion)
{
    syncGet(url, false, completion);
}

void AppHttpRequest::httpSyncGetOrder(const std::string& url, const DataCompletion& completion)
{
    // The true sets sendOnce, the one difference from httpSyncGetRequest; keep it when changing
    // either call.
    syncGet(url, true, completion);
}

void AppHttpRequest::httpCheckVersionUpdate(Owner owner, const std::string& url, JSONCompletion completion)
{
    auto& client = LumoraAppHttpClient::sharedClient();
    client.enqueueJSON(owner, client.requestWithMethod("GET", url),
                       [completion = std::move(completion)](const nlohmann::json& json, const HttpResult& result) {
                           std::string text = result.response.text();
                           if (!result.error) {
                               lumora::Log::write("Success :" + text);
                               if (completion)
                                   completion(json, std::nullopt);
                               return;
                           }
                           // The completion gets the JSON argument on failure too, so it must look
                           // at the error before using it.
                           if (completion)
                               completion(json, result.error);
                           lumora::Log::write("Failure: " + describe(*result.error));
                       });
}

void AppHttpRequest::getRequestBaseUrl(Owner owner, const std::string& webRoot, std::string_view method,
                                       const lumora::Parameters& para, Succeed succeed, Failed failed)
{
    // The Accept header is set on this client only, which leaves the shared client's headers
    // alone.
    lumora::HttpClient client(webRoot);
    client.setDefaultHeader("Accept", "application/json");
    client.postJSON(owner, method, para,
                    [succeed = std::move(succeed), failed = std::move(failed),
                     name = webRoot + std::string(method)](const nlohmann::json& json, const HttpResult& result) {
                        if (result.error) {
                            logFailedRequest(name, *result.error);
                            if (!failed)
                                return;
                            std::optional<std::string> text;
                            // An empty body is passed as no text, so the failed handler can tell
                            // it from a reply that said something.
                            if (!result.response.body.empty())
                                text = result.response.text();
                            failed(text, *result.error);
                            return;
                        }
                        // The object test comes first, so status is looked up only in an object. A
                        // reply whose status is false calls neither handler and is not logged
                        // here.
                        if (json.is_object() && succeed && lumora::jsonBool(json, "status"))
                            succeed(json);
                    });
}
