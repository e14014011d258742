// The verification-code picture of both transports: a GET of image.php whose body is decoded.
#include "service/AppHttpRequest.h"
#include "service/LMHttpClient.h"

#include "platform/ui/UIImage.h"
#include "service/LumoraAppHttpClient.h"
#include "service/ServiceReply.h"

namespace {

constexpr const char* kImagePath = "image.php";

} // namespace

// The completion gets either an image or an error, never both. The unnamed text argument is
// ignored here.
void AppHttpRequest::httpGetImageRequestWithBlock(Owner owner, std::string_view, const lumora::Parameters& para,
                                                  ImageCompletion completion)
{
    LumoraAppHttpClient::sharedClient().get(
        owner, kImagePath, para, [completion = std::move(completion)](const lumora::HttpResult& result) {
            if (!completion)
                return;
            if (result.error) {
                completion(nullptr, result.error);
                return;
            }
            // A reply that arrived but does not decode becomes the unreadable-reply error, which
            // ServiceReply::isResponseFail recognises.
            auto image = lumora::UIImage::imageWithData(result.response.body);
            if (image)
                completion(std::move(image), std::nullopt);
            else
                completion(nullptr, ServiceReply::responseFailError());
        });
}

// Unlike the AppHttpRequest version, this one hands the decoder's result to `success` unchecked,
// so `success` must be ready for a null image; `failure` hears of transport errors only.
void LMHttpClient::httpGetImageRequestWithPara(Owner owner, const lumora::Parameters& para, ImageSuccess success,
                                               Failure failure)
{
    LumoraAppHttpClient::sharedClient().get(
        owner, kImagePath, para,
        [success = std::move(success), failure = std::move(failure)](const lumora::HttpResult& result) {
            // The error is tested before `success`, so it is still handled when no success handler
            // was given.
            if (result.error)
                handleServerResponseError(*result.error, failure);
            else if (success)
                success(lumora::UIImage::imageWithData(result.response.body));
        });
}
