/*
 * Sends requests through the shared LumoraAppHttpClient, or through HttpClient's blocking calls,
 * and turns each result into one success or failure callback. Envelope requests pass their body to
 * ServiceReply, which decides whether the service refused; requests to absolute URLs skip that
 * step and hand over the JSON as it is. Both log a failure before reporting it, even when the
 * caller gave no failure block. Transport errors are reduced to a few texts for the user, all
 * under one code.
 */
#include "service/LMHttpClient.h"

#include "platform/net/Reachability.h"
#include "service/FailedRequestLog.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/ServiceReply.h"

#include <nlohmann/json.hpp>

using lumora::Error;
using lumora::HttpResult;

namespace {

constexpr long kNetworkErrorCode = 9001;
// Bounds only the two blocking operations; the asynchronous ones do not use it.
constexpr std::chrono::seconds kClientSyncTimeout{30};
Error networkError(const char* text)
{
    return ServiceReply::serviceError(kNetworkErrorCode, std::string(text));
}

// Builds the completion for both envelope verbs. tag and name are taken by value because the reply
// comes after the sending call has returned, when a view into the caller's text could dangle.
lumora::HttpClient::Completion envelopeReply(std::string tag, std::string name, LMHttpClient::Success success,
                                             LMHttpClient::Failure failure)
{
    return [tag = std::move(tag), name = std::move(name), success = std::move(success),
            failure = std::move(failure)](const HttpResult& result) {
        if (result.error) {
            logFailedRequest(name, *result.error);
            LMHttpClient::handleServerResponseError(*result.error, failure);
            return;
        }
        // Capturing by reference is sound here because handleServerResponseSuccess calls the block
        // before it returns and does not store it. The wrapper exists so that a refusal inside a
        // delivered reply is logged as well.
        LMHttpClient::handleServerResponseSuccess(tag, result.response.text(), success, [&](const Error& error) {
            logFailedRequest(name, error);
            if (failure)
                failure(error);
        });
    };
}

// Counterpart of envelopeReply for absolute URLs: no ServiceReply check and no session renewal,
// and the log entry is named by the URL.
lumora::HttpClient::JSONCompletion jsonReply(std::string url, LMHttpClient::Success success,
                                             LMHttpClient::Failure failure)
{
    return [url = std::move(url), success = std::move(success), failure = std::move(failure)](
               const nlohmann::json& json, const HttpResult& result) {
        if (result.error) {
            logFailedRequest(url, *result.error);
            LMHttpClient::handleServerResponseError(*result.error, failure);
        } else if (success)
            success(json);
    };
}

// Takes the callbacks by reference, since it finishes with them before returning to the blocked
// caller.
void deliverSync(const std::string& url, const HttpResult& result, const LMHttpClient::Success& success,
                 const LMHttpClient::Failure& failure)
{
    if (result.error) {
        logFailedRequest(url, *result.error);
        LMHttpClient::handleServerResponseError(*result.error, failure);
        return;
    }
    // Leaving here avoids parsing a body that nobody will receive.
    if (!success)
        return;
    // A body that does not parse is still a success at this level; the caller gets JSON null and
    // must test for it.
    success(lumora::jsonParse(result.response.text()).value_or(nullptr));
}

lumora::HttpRequest postOfText(const std::string& url, const std::string& body)
{
    lumora::HttpRequest request = LumoraAppHttpClient::sharedClient().requestWithMethod("POST", url);
    // Copies the text byte for byte, without a terminator or any recoding, so the body is as long
    // as the string in bytes.
    request.body.assign(body.begin(), body.end());
    return request;
}

} // namespace

void LMHttpClient::httpPostRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                            Success success, Failure failure)
{
    // The log name is worked out now, while para is at hand, and kept in the completion for a
    // later failure.
    LumoraAppHttpClient::sharedClient().post(owner, kServicePath, para,
                                             envelopeReply(std::string(tag), requestName(kServicePath, para),
                                                           std::move(success), std::move(failure)));
}

void LMHttpClient::httpPostRequestWithPara(Owner owner, const lumora::Parameters& para, Success success,
                                           Failure failure)
{
    // The empty tag goes on to ServiceReply::interpret unchanged.
    httpPostRequestWithBlock(owner, {}, para, std::move(success), std::move(failure));
}

void LMHttpClient::httpGetRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                           Success success, Failure failure)
{
    LumoraAppHttpClient::sharedClient().get(owner, kServicePath, para,
                                            envelopeReply(std::string(tag), requestName(kServicePath, para),
                                                          std::move(success), std::move(failure)));
}

void LMHttpClient::httpGetRequestWithPara(Owner owner, const lumora::Parameters& para, Success success,
                                          Failure failure)
{
    httpGetRequestWithBlock(owner, {}, para, std::move(success), std::move(failure));
}

void LMHttpClient::httpAsynRequestWithUrl(Owner owner, const std::string& url, Success success, Failure failure)
{
    auto& client = LumoraAppHttpClient::sharedClient();
    client.enqueueJSON(owner, client.requestWithMethod("GET", url), jsonReply(url, std::move(success), std::move(failure)));
}

void LMHttpClient::httpAsynPostRequestWithUrl(Owner owner, const std::string& url, const std::string& body,
                                              Success success, Failure failure)
{
    LumoraAppHttpClient::sharedClient().enqueueJSON(owner, postOfText(url, body),
                                                    jsonReply(url, std::move(success), std::move(failure)));
}

void LMHttpClient::httpSyncGetRequest(const std::string& url, const Success& success, const Failure& failure)
{
    deliverSync(url, lumora::HttpClient::getSynchronously(url, kClientSyncTimeout), success, failure);
}

void LMHttpClient::httpSyncPostRequest(const std::string& url, const std::string& body, const Success& success,
                                       const Failure& failure)
{
    lumora::HttpRequest request = postOfText(url, body);
    // Set by hand because the request was built by the shared client, whereas the blocking GET
    // receives its limit as an argument.
    request.timeout = kClientSyncTimeout;
    deliverSync(url, lumora::HttpClient::sendSynchronously(request), success, failure);
}

void LMHttpClient::handleServerResponseSuccess(std::string_view tag, std::string_view body, const Success& success,
                                               const Failure& failure)
{
    ServiceReply reply = ServiceReply::interpret(body, tag);
    // A refusal ends here, so the session is not renewed and success does not run.
    if (reply.error) {
        if (failure)
            failure(*reply.error);
        return;
    }
    // Runs before the success block, so that a request started from inside that block comes after
    // the renewal.
    reply.renewServerSession();
    if (success)
        success(lumora::jsonParse(body).value_or(nullptr));
}

void LMHttpClient::handleServerResponseError(const Error& error, const Failure& failure)
{
    if (!failure)
        return;
    // Asked first, so being offline outranks the error itself: a time-out while the network is
    // gone is reported as no network, not as a time-out. Reachability is read now, when the
    // failure is handled, not when the request was sent.
    if (auto offline = CheckNetworkConnection()) {
        failure(*offline);
        return;
    }
    // Errors of other domains (a JSON reply refused for its type or its syntax) read as a broken
    // connection too, so that the caller always hears of the failure.
    bool timedOut = error.domain == lumora::kURLErrorDomain && error.code == lumora::URLErrorTimedOut;
    // Both domain and code must match for the time-out text; the same number in another domain
    // gives the general one.
    failure(networkError(timedOut ? "网络连接超时, 请重试!" : "网络连接异常，请重试!"));
}

std::optional<Error> LMHttpClient::CheckNetworkConnection()
{
    if (lumora::Reachability::isReachable())
        return std::nullopt;
    return networkError("网络不可用，请检查！");
}

void LMHttpClient::cancelAppHttpRequestWithMethod(Owner owner, std::string_view method, std::string_view path)
{
    LumoraAppHttpClient::sharedClient().cancel(owner, method, path);
}
