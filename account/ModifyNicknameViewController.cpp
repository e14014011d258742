/*
 * Posts a typed nickname and, once the reply is in, lets the inherited finishSave report the
 * outcome. The shared UserInfo takes the new name only in the closure handed to finishSave, so not
 * before the request's callback runs.
 */
#include "account/ModifyNicknameViewController.h"

#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"

using namespace lumora;

void ModifyNicknameViewController::viewDidLoad()
{
    ModifyAttributeViewController::viewDidLoad();
    nicknameTextField = buildFieldAndSubmit("请输入新的昵称");
}

void ModifyNicknameViewController::actionSubmit(UIButton*)
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    const std::string nickName = nicknameTextField->text();
    if (nickName.empty()) {
        showMessage("请输入要修改的昵称！");
        nicknameTextField->becomeFirstResponder();
        return;
    }
    nicknameTextField->resignFirstResponder();
    showAivLoadingViewWithText("正在提交...");
    // The strong reference keeps the screen alive until the reply, and the name is captured by
    // value because the field can be edited meanwhile.
    auto self = std::static_pointer_cast<ModifyNicknameViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageModifyNickName(nickName),
        [self, nickName](const std::optional<std::string>&, const std::optional<Error>& error) {
            self->finishSave(error, "昵称修改成功!", "昵称修改失败",
                             [&] { UserInfo::sharedInstance().nickName = nickName; });
        });
}
