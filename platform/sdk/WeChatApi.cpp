/*
 * Exchanges messages with WeChat through a process-wide record of the app id, the installed flag
 * and the sent requests. Outgoing requests are checked and stored by sendReq. Incoming URLs go
 * through handleOpenURL, which turns the link's action into a response or a request for the
 * delegate. registerApp must come first, since both directions depend on the app id.
 */
#include "platform/sdk/WeChatApi.h"

#include "platform/sdk/ReturnLink.h"

#include <charconv>

namespace lumora {
namespace {

struct WeChatRecord {
    std::string appId;
    // Starts false, so sendReq refuses until setInstalled(true), even after registration.
    bool installed = false;
    std::vector<WeChatSendMessageReq> sent;
};

WeChatRecord& weChatRecord()
{
    static WeChatRecord state;
    return state;
}

constexpr const char* kSendResult = "sendresult";
constexpr const char* kShowMessage = "showmessage";
constexpr int kCommonError = -1;

// Text that is not wholly an integer in int range becomes -1, so a damaged answer is not taken for
// success (0): "-2" gives -2, while "" and "2x" give -1.
int errCodeOf(const std::string& text)
{
    int code = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    return error == std::errc() && end == text.data() + text.size() ? code : kCommonError;
}

} // namespace

bool WeChatApi::registerApp(const std::string& appId)
{
    if (appId.empty())
        return false;
    // A later registration replaces the id, after which URLs with the earlier scheme are no longer
    // accepted.
    weChatRecord().appId = appId;
    return true;
}

bool WeChatApi::isWXAppInstalled() { return weChatRecord().installed; }

bool WeChatApi::sendReq(const WeChatSendMessageReq& req)
{
    if (weChatRecord().appId.empty() || !weChatRecord().installed)
        return false;
    weChatRecord().sent.push_back(req);
    return true;
}

bool WeChatApi::handleOpenURL(const std::string& url, WeChatApiDelegate* delegate)
{
    auto link = ReturnLink::parse(url);
    if (weChatRecord().appId.empty() || !link || link->scheme != weChatRecord().appId)
        return false;
    // The URL is ours, so it is claimed even with nobody to tell.
    if (!delegate)
        return true;
    if (link->action == kSendResult) {
        WeChatSendMessageResp resp;
        resp.errCode = errCodeOf(link->field("errCode"));
        resp.errStr = link->field("errStr");
        delegate->onResp(resp);
    } else if (link->action == kShowMessage) {
        WeChatShowMessageReq req;
        WeChatAppExtendObject object;
        // Set only when the link carries the field, so the delegate can tell a missing extInfo
        // from an empty one.
        if (link->fields.count("extInfo"))
            object.extInfo = link->field("extInfo");
        req.message.mediaObject = object;
        delegate->onReq(req);
    }
    return true;
}

std::string WeChatApi::sendResultURL(int errCode)
{
    return ReturnLink{weChatRecord().appId, kSendResult, {{"errCode", std::to_string(errCode)}}}.url();
}

std::string WeChatApi::showMessageURL(const std::string& extInfo)
{
    return ReturnLink{weChatRecord().appId, kShowMessage, {{"extInfo", extInfo}}}.url();
}

void WeChatApi::setInstalled(bool installed) { weChatRecord().installed = installed; }

const std::string& WeChatApi::registeredAppId() { return weChatRecord().appId; }

const std::vector<WeChatSendMessageReq>& WeChatApi::sentRequests() { return weChatRecord().sent; }

void WeChatApi::reset() { weChatRecord() = WeChatRecord(); }

} // namespace lumora
