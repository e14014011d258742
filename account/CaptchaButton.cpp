/*
 * Fetches a captcha picture: the type and the fixed size are packed into a request, and the answer
 * goes straight to the caller's callback, with no state kept here.
 */
#include "account/CaptchaButton.h"

#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"

namespace CaptchaButton {

void request(const void* owner, const std::string& type,
             std::function<void(std::shared_ptr<lumora::UIImage>, const std::optional<lumora::Error>&)> done)
{
    AppHttpRequest::httpGetImageRequestWithBlock(owner, "", HttpRequestMethod::packageGetVerificationCode(type, 90, 45),
                                                 std::move(done));
}

} // namespace CaptchaButton
