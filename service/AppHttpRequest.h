#pragma once
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <memory>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {
class UIImage;
}

// The transport every screen uses to talk to the service. Completions run on the main loop.
// Each request carries its owner (the screen that made it, usually `this`), so that a screen
// cancels only its own requests; a cancelled request calls nothing.
class AppHttpRequest {
public:
    using Owner = lumora::RequestOwner;
    // (reply text, nothing) on success; (nothing, error) on failure.
    using Completion = std::function<void(const std::optional<std::string>& text,
                                          const std::optional<lumora::Error>& error)>;
    using ImageCompletion = std::function<void(std::shared_ptr<lumora::UIImage> image,
                                               const std::optional<lumora::Error>& error)>;
    using DataCompletion = std::function<void(const std::optional<std::vector<uint8_t>>& data,
                                              const std::optional<lumora::Error>& error)>;
    using JSONCompletion = std::function<void(const nlohmann::json& json,
                                              const std::optional<lumora::Error>& error)>;
    using Succeed = std::function<void(const nlohmann::json& object)>;
    using Failed = std::function<void(const std::optional<std::string>& text, const lumora::Error& error)>;

    // Posts the envelope to MServices.php, checks the reply envelope and renews the server
    // session from a success. `tag` is "loginWithUserInfo" or "registerForUserInfo" for the
    // replies that set the connected user; any other text (or none) means nothing. Without a
    // completion the reply changes nothing.
    static void httpPostRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                         Completion completion);
    // The same as a GET with the envelope as query; a failure passes "" instead of no text.
    static void httpGetRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                        Completion completion);
    // A GET of image.php with the query; bytes that are no image give the unreadable-reply
    // error. `tag` is not read.
    static void httpGetImageRequestWithBlock(Owner owner, std::string_view tag, const lumora::Parameters& para,
                                             ImageCompletion completion);
    // Cancels the owner's queued and running requests of the shared client with that method
    // and path.
    static void cancelAppHttpRequestWithMethod(Owner owner, std::string_view method, std::string_view path);

    // A GET of an absolute URL on the calling thread (not the main one), 30-second time-out;
    // the completion runs there with the body (nothing on failure) and the error.
    static void httpSyncGetRequest(const std::string& url, const DataCompletion& completion);
    // The same for an order, which moves money though it is a GET: sent once only, never again by
    // the transport.
    static void httpSyncGetOrder(const std::string& url, const DataCompletion& completion);
    // A GET of an absolute URL expecting JSON; logs the outcome.
    static void httpCheckVersionUpdate(Owner owner, const std::string& url, JSONCompletion completion);
    // Posts `para` as a form to `method` (a path) on another web root. Succeed gets a JSON object
    // whose `status` is true, and nothing else does; failed gets the body text and the error.
    static void getRequestBaseUrl(Owner owner, const std::string& webRoot, std::string_view method,
                                  const lumora::Parameters& para, Succeed succeed, Failed failed);
};
