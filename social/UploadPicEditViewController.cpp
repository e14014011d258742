#include "social/UploadPicEditViewController.h"

#include "platform/net/Reachability.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"
#include "shell/ui/ImageRepresentation.h"
#include "shell/ui/TitleBar.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {
constexpr const char* kBoundary = "0xGrDvRfUgUnHvS";
constexpr const char* kNoNetwork = "网络不可用，请检查！";
}

void UploadPicEditViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("上传图片");
    view()->setBackgroundColor(UIColor::darkGrayColor());
    const CGRect screen = UIScreen::mainScreen().bounds();
    preview = std::make_shared<UIImageView>(CGRectMake(10, 54, 300, screen.size.height - 113));
    preview->setContentMode(UIViewContentModeScaleAspectFit);
    preview->setImage(m_image);
    view()->addSubview(preview);
    uploadBtn = std::make_shared<UIButton>(CGRectMake(0, screen.size.height - 49, screen.size.width, 49));
    uploadBtn->setTitle("上传", UIControlStateNormal);
    uploadBtn->addTarget(std::static_pointer_cast<UploadPicEditViewController>(shared_from_this()),
                         &UploadPicEditViewController::upload, UIControlEventTouchUpInside);
    view()->addSubview(uploadBtn);
    hideAivLoadingView();
}

void UploadPicEditViewController::upload(UIButton*)
{
    auto alert = std::make_shared<UIAlertView>("提示", "确定修改头像?",
                                               std::static_pointer_cast<UploadPicEditViewController>(shared_from_this()),
                                               "取消", std::vector<std::string>{"确定"});
    alert->setTag(kConfirmTag);
    alert->show();
}

void UploadPicEditViewController::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    if (alertView && alertView->tag() == kConfirmTag && buttonIndex == 1)
        sendAvatar();
}

void UploadPicEditViewController::sendAvatar()
{
    if (!Reachability::isReachable()) {
        showMessage(kNoNetwork);
        return;
    }
    std::vector<uint8_t> png = m_image ? ImageRepresentation::png(*m_image) : std::vector<uint8_t>();
    if (png.size() >= kMostPngBytes) {
        showMessage("图片超过限制，请用截图！");
        return;
    }
    auto hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setRemoveFromSuperViewOnHide(true);
    auto self = std::static_pointer_cast<UploadPicEditViewController>(shared_from_this());
    LumoraAppHttpClient::sharedClient().postMultipart(
        this, "MServices.php", kBoundary, HttpRequestMethod::packageUploadUserLogo(),
        MultipartFile{"userLogoInfo", "image.png", "image/png", std::move(png)}, [self, hud](const HttpResult& result) {
            hud->hide(true);
            auto reply = jsonParse(result.response.text());
            if (reply && reply->is_object() && jsonInt(*reply, "status") == 1) {
                self->refreshUserPhoto();
                return;
            }
            std::string message = reply && reply->is_object() ? jsonTextOr(*reply, "errorcode") : "";
            if (!Reachability::isReachable())
                message = kNoNetwork;
            self->showMessage(message.empty() ? "网络连接超时！" : message);
        });
}

void UploadPicEditViewController::refreshUserPhoto()
{
    auto self = std::static_pointer_cast<UploadPicEditViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserInfo(UserInfo::sharedInstance().userId),
        [self](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (error) {
                self->showMessage("上传成功，刷新头像失败！");
                return;
            }
            auto reply = jsonParse(text.value_or(""));
            const nlohmann::json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
            if (!data || !data->is_object())
                return;
            UserInfo::sharedInstance().userPhoto = jsonTextOr(*data, "userLogo");
            if (auto refresh = self->m_photoRefresh.lock())
                refresh->uploadPhotoReloadData();
            self->leftDrawerButtonPress(nullptr);
        });
}

void UploadPicEditViewController::leftDrawerButtonPress(UIButton*) { dismissViewControllerAnimated(false); }
