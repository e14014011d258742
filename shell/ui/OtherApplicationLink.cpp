/*
 * Filters an address before the system may open it: open asks mayHandOn first, and both a refusal
 * and a failed opening end in the same message and a false result.
 */
#include "shell/ui/OtherApplicationLink.h"

#include "platform/foundation/Log.h"
#include "platform/net/AsciiCase.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "service/ClientConfig.h"
#include "shell/ui/LMProgressHUD.h"

#include <string_view>

namespace OtherApplicationLink {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return lumora::net::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool mayHandOn(const std::string& url)
{
    if (startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://"))
        return true;
    // Store pages must match in full; an address that merely begins like one is refused.
    return url == kWeChatStorePage || url == kAlipayStorePage || url == ratingPage();
}

} // namespace

std::string ratingPage()
{
    return "itms-apps://app/id" + ClientConfig::appStoreId();
}

bool open(const std::string& url)
{
    auto& application = lumora::UIApplication::sharedApplication();
    if (!mayHandOn(url))
        lumora::Log::write("refused to hand the desktop " + url + ": it is no web page nor a store page of ours");
    else if (application.openURL(url))
        return true;
    // Without a key window there is no message, and the false result is all the caller gets.
    if (auto window = application.keyWindow())
        LMProgressHUD::showMessage(kCannotOpenText, *window, {});
    return false;
}

} // namespace OtherApplicationLink
