#pragma once
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {
class UIImage;
}

// The older transport, with separate success and failure blocks. Its failures reach the caller
// as errors of code 9001 with a text for the user; the service's refusals as in AppHttpRequest.
// Asynchronous blocks run on the main loop; each request carries its owner, as there.
class LMHttpClient {
public:
    using Owner = lumora::RequestOwner;
    using Success = std::function<void(const nlohmann::json& value)>;
    using Failure = std::function<void(const lumora::Error& error)>;
    // The decoded picture, or null when the bytes are no image.
    using ImageSuccess = std::function<void(std::shared_ptr<lumora::UIImage> image)>;

    // Envelopes to MServices.php: success gets the parsed reply object.
    static void httpPostRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                         Success success, Failure failure);
    static void httpPostRequestWithPara(Owner owner, const lumora::Parameters& para, Success success,
                                        Failure failure);
    static void httpGetRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                        Success success, Failure failure);
    static void httpGetRequestWithPara(Owner owner, const lumora::Parameters& para, Success success,
                                       Failure failure);

    // A GET of image.php with the query.
    static void httpGetImageRequestWithPara(Owner owner, const lumora::Parameters& para, ImageSuccess success,
                                            Failure failure);

    // Absolute URLs, replies parsed as JSON (null when nested too deep to be handled).
    static void httpAsynRequestWithUrl(Owner owner, const std::string& url, Success success, Failure failure);
    static void httpAsynPostRequestWithUrl(Owner owner, const std::string& url, const std::string& body,
                                           Success success, Failure failure);
    // The same on the calling thread (never the main one), 30-second time-out; success gets the
    // JSON of the body, null when it is none.
    static void httpSyncGetRequest(const std::string& url, const Success& success, const Failure& failure);
    static void httpSyncPostRequest(const std::string& url, const std::string& body, const Success& success,
                                    const Failure& failure);

    // The reply rules of the envelope operations; the session is renewed even without a success block.
    static void handleServerResponseSuccess(std::string_view tag, std::string_view body, const Success& success,
                                            const Failure& failure);
    // Turns a failed request into the 9001 error for the user.
    static void handleServerResponseError(const lumora::Error& error, const Failure& failure);
    // Nothing when the network is reachable, else the 9001 "网络不可用，请检查！" error.
    static std::optional<lumora::Error> CheckNetworkConnection();
    static void cancelAppHttpRequestWithMethod(Owner owner, std::string_view method, std::string_view path);
};
