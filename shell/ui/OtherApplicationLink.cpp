#include "shell/ui/OtherApplicationLink.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "shell/ui/LMProgressHUD.h"

namespace OtherApplicationLink {

bool open(const std::string& url)
{
    auto& application = lumora::UIApplication::sharedApplication();
    if (application.openURL(url))
        return true;
    if (auto window = application.keyWindow())
        LMProgressHUD::showMessage(kCannotOpenText, *window, {});
    return false;
}

} // namespace OtherApplicationLink
