/*
 * Checks the typed region, posts it and leaves the reply to finishSave of the base class. The
 * checks run in order, text first and then network, and each failure shows its message and sends
 * nothing.
 */
#include "account/ModifyDistrictViewController.h"

#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"

using namespace lumora;

void ModifyDistrictViewController::viewDidLoad()
{
    ModifyAttributeViewController::viewDidLoad();
    districtTextField = buildFieldAndSubmit("请输入所在地区");
}

void ModifyDistrictViewController::actionSubmit(UIButton*)
{
    const std::string location = trimSpacesAndTabs(districtTextField->text());
    // Length counts UTF-16 units after trimming: 50 pass and 51 fail, an emoji outside the basic
    // plane takes two, and blanks alone count as empty.
    const size_t length = utf16Length(location);
    if (length == 0 || length > kMostCharacters) {
        tell(length == 0 ? "请输入要修改的地区！" : "地区的有效字符长度为50");
        districtTextField->becomeFirstResponder();
        return;
    }
    districtTextField->resignFirstResponder();
    if (!Reachability::isReachable()) {
        tell("网络不可用，请检查！");
        return;
    }
    auto self = std::static_pointer_cast<ModifyDistrictViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageModifyUserInfo(std::nullopt, std::nullopt, location),
        [self, location](const std::optional<std::string>&, const std::optional<Error>& error) {
            // The reply closure keeps the editor alive and holds its own copy of the region,
            // whatever the field contains by then.
            self->finishSave(error, "地区修改成功!", "地区修改失败",
                             [&] { UserInfo::sharedInstance().location = location; });
        });
}
