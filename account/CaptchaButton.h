#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UIButton.h"

#include <functional>
#include <memory>
#include <string>

// Asks image.php for a captcha of the type ("register", "reset"), 90 x 45, on behalf of
// `owner`; `done` gets the picture or the error.
namespace CaptchaButton {

void request(const void* owner, const std::string& type,
             std::function<void(std::shared_ptr<lumora::UIImage>, const std::optional<lumora::Error>&)> done);

} // namespace CaptchaButton
