/*
 * Shows a picture under a crop box and uploads the whole of it or the box's part, to an album or
 * as the avatar. An album upload starts at the press, an avatar upload after an alert; both meet
 * in confirmedUpload, which encodes and sends on a global queue and returns to the main queue for
 * judgeReply. Success tells the refresh listener and dismisses the screen, for an avatar only once
 * the user's record has been read again. A failed upload leaves the screen open for another try.
 */
#include "social/UploadPicEditViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"
#include "shell/ui/ImageRepresentation.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace UploadPicEditDetail {

constexpr const char* kNoNetwork = "网络不可用，请检查！";
constexpr const char* kTooLarge = "图片超过限制，请用截图！";
constexpr const char* kTimedOut = "网络连接超时！";
// The screen's height less the title bar, the button row and their margins.
constexpr CGFloat kReservedHeight = 113;
constexpr CGFloat kButtonRowHeight = 49;
constexpr CGFloat kFirstBoxSide = 150;

void append(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

} // namespace UploadPicEditDetail

std::shared_ptr<UploadPicEditViewController> UploadPicEditViewController::self()
{
    // The cast is needed because shared_from_this gives a base type. It works only once a
    // shared_ptr owns the screen, so not in a constructor.
    return std::static_pointer_cast<UploadPicEditViewController>(shared_from_this());
}

std::shared_ptr<MyYACropImage> UploadPicEditViewController::Singleton()
{
    // One view serves successive screens and keeps what the last one set, so viewDidLoad has to
    // set the mode, picture and box again.
    static const auto crop = std::make_shared<MyYACropImage>();
    return crop;
}

void UploadPicEditViewController::viewDidLoad()
{
    using namespace UploadPicEditDetail;
    RootViewController::viewDidLoad();
    setTitleBarText("上传图片");
    view()->setBackgroundColor(UIColor::darkGrayColor());
    backBtn->setFrame(CGRectMake(9, 0, 37, 44));
    backBtn->setImage(UIImage::imageNamed("backbtnn.png"), UIControlStateNormal);
    backBtn->setImage(UIImage::imageNamed("backbtnp.png"), UIControlStateHighlighted);

    const CGFloat top = UIScreen::mainScreen().applicationFrame().size.height - kButtonRowHeight;
    // Each x is the end of the button before it (0, 107, 213) and the widths add up to 320, so a
    // changed width moves the buttons after it. The kept pointer names the member that receives
    // the button.
    struct Button {
        CGFloat x, width;
        const char* image;
        void (UploadPicEditViewController::*action)(UIButton*);
        std::shared_ptr<UIButton>* kept;
    } const buttons[] = {
        {0, 107, "photos_upload_allbtn", &UploadPicEditViewController::upload, &allBtn},
        {107, 106, "photos_upload_cutbtn", &UploadPicEditViewController::cutupload, &cutBtn},
        {213, 107, "photos_upload_reselectbtn", &UploadPicEditViewController::rechoose, &reselectBtn},
    };
    for (const Button& b : buttons) {
        auto button = std::make_shared<UIButton>(CGRectMake(b.x, top, b.width, kButtonRowHeight));
        button->setImage(UIImage::imageNamed(std::string(b.image) + "n.png"), UIControlStateNormal);
        button->setImage(UIImage::imageNamed(std::string(b.image) + "p.png"), UIControlStateHighlighted);
        button->addTarget(self(), b.action, UIControlEventTouchUpInside);
        view()->addSubview(button);
        *b.kept = button;
    }

    cropImage = Singleton();
    cropImage->setCornerImage(UIImage::imageNamed("corner.png"));
    cropImage->setIsPhoto(m_isPhoto);
    cropImage->setUserInteractionEnabled(true);
    view()->addSubview(cropImage);
    // Has to follow the assignment of cropImage, since setCropWithImage returns at once without a
    // crop view.
    setCropWithImage(m_image);
    hideAivLoadingView();
}

void UploadPicEditViewController::setCropWithImage(const std::shared_ptr<UIImage>& image)
{
    using namespace UploadPicEditDetail;
    if (!cropImage || !image)
        return;
    const double W = image->size().width, H = image->size().height;
    // With a frame height of 460 this is 347: the area runs from 54 to 401, 10 points above the
    // button row at 411.
    const double A = UIScreen::mainScreen().applicationFrame().size.height - kReservedHeight;
    // A picture taller in proportion than the area fills its height and is centred across. With A
    // = 347, a 600 by 1200 picture has 2 > 1.16, so w = 173.5 and x = 73.25.
    if (W > 0 && H / W > A / kCropWidth) {
        const double w = A * W / H;
        cropImage->setFrame(CGRectMake((kCropWidth - w) / 2 + 10, kCropTop, w, A));
    } else {
        // Otherwise the width is filled and the picture centred down the area: with A = 347, 1200
        // by 600 gives h = 150 and y = 152.5. A zero width gives height 0 instead of a division by
        // zero.
        const double h = W > 0 ? kCropWidth * H / W : 0;
        cropImage->setFrame(CGRectMake(10, (A - h) / 2 + kCropTop, kCropWidth, h));
    }
    cropImage->setImage(image);
    // The box of the previous picture is ended before a new one is started below.
    cropImage->endCropImage();
    cropImage->setNotfirst(false);
    // Read after setFrame, so the box is measured in the view's points and not in the picture's
    // own size.
    const CGSize size = cropImage->bounds().size;
    // The box is a centred square of at most 150 that never exceeds the view: a 300 by 100 view
    // gets side 100 at (100, 0).
    const CGFloat side = std::min({size.width, size.height, kFirstBoxSide});
    cropImage->startCropImageFrom(CGRectMake((size.width - side) / 2, (size.height - side) / 2, side, side));
}

void UploadPicEditViewController::askAvatarConfirmation(int tag)
{
    auto alert = std::make_shared<UIAlertView>("提示", "确定修改头像?", self(), "取消", std::vector<std::string>{"确定"});
    // The tag is all that tells the alert callback which of the two uploads was confirmed.
    alert->setTag(tag);
    alert->show();
}

void UploadPicEditViewController::upload(UIButton*)
{
    if (m_isPhoto)
        confirmedUpload(false);
    else
        askAvatarConfirmation(kWholeConfirmTag);
}

void UploadPicEditViewController::cutupload(UIButton*)
{
    if (m_isPhoto)
        confirmedUpload(true);
    else
        askAvatarConfirmation(kCropConfirmTag);
}

void UploadPicEditViewController::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // Index 0 is the cancel button, so 1 is the confirming one.
    if (!alertView || buttonIndex != 1)
        return;
    if (alertView->tag() == kWholeConfirmTag)
        confirmedUpload(false);
    else if (alertView->tag() == kCropConfirmTag)
        confirmedUpload(true);
}

void UploadPicEditViewController::confirmedUpload(bool fromCrop)
{
    using namespace UploadPicEditDetail;
    // Tested before the overlay appears; for an avatar that is after the confirmation, not at the
    // press.
    if (!Reachability::isReachable()) {
        showMessage(kNoNetwork);
        return;
    }
    // A crop is sent as it is, and the screen keeps the whole picture for the other button.
    auto picture = fromCrop && cropImage ? cropImage->cropImage() : m_image;
    if (!picture)
        return;
    auto hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setRemoveFromSuperViewOnHide(true);
    // The mode and the request fields are fixed here on the main loop, so the background work
    // needs nothing from the screen.
    const bool album = m_isPhoto;
    auto params = album ? HttpRequestMethod::packageUploadPhoto() : HttpRequestMethod::packageUploadUserLogo();
    const std::string type = album ? "photo" : "userLogoInfo";
    // A camera's picture takes long to encode: that, the size check and the upload run off the
    // main loop, under the overlay. A picture is never changed once made, so reading it there is
    // safe; nothing of the screen is read off the main loop.
    DispatchQueue::global()->async([screen = self(), hud, picture, params = std::move(params), type] {
        const PictureData data = pictureData(*picture);
        // Only a PNG is limited, and the limit itself is refused: 1499999 bytes are sent, 1500000
        // are not. The JPEG fallback passes at any size.
        const bool tooLarge = data.filename == "image.png" && data.bytes.size() >= kMostPngBytes;
        std::optional<std::string> reply;
        if (!tooLarge)
            reply = send(data, params, type);
        // Overlay and screen are used again only on the main queue. The captured pointer keeps the
        // screen alive until then, and tooLarge travels separately because an empty reply also
        // means that no answer came.
        DispatchQueue::main()->async([screen, hud, reply, tooLarge] {
            hud->hide(true);
            if (tooLarge)
                screen->showMessage(kTooLarge);
            else
                screen->judgeReply(reply);
        });
    });
}

// Every failure is shown, whichever button started the upload.
void UploadPicEditViewController::judgeReply(const std::optional<std::string>& reply)
{
    using namespace UploadPicEditDetail;
    // A missing reply is read as empty text, which is no JSON object, so it ends in the failure
    // part below.
    auto json = jsonParse(reply.value_or(""));
    if (json && json->is_object() && jsonInt(*json, "status") == 1) {
        // An avatar is not finished yet: refreshUserPhoto fetches its new address, then tells the
        // listener and dismisses.
        if (!m_isPhoto)
            return refreshUserPhoto();
        if (auto refresh = m_photoRefresh.lock())
            refresh->uploadPhotoReloadData();
        return leftDrawerButtonPress(nullptr);
    }
    // The service's own text is shown unless the network is gone, which takes precedence; with
    // neither, the time-out message is used. An errorcode of "x" thus shows "x" online and the
    // network message offline.
    std::string message = json && json->is_object() ? jsonTextOr(*json, "errorcode") : "";
    if (!Reachability::isReachable())
        message = kNoNetwork;
    showMessage(message.empty() ? kTimedOut : message);
}

void UploadPicEditViewController::refreshUserPhoto()
{
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserInfo(UserInfo::sharedInstance().userId),
        [screen = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // The upload itself has succeeded by now, so the message says that only the refresh
            // failed, and the screen stays open.
            if (error) {
                screen->showMessage("上传成功，刷新头像失败！");
                return;
            }
            auto reply = jsonParse(text.value_or(""));
            const nlohmann::json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
            if (!data || !data->is_object())
                return;
            // Written before the listener is told, so a reload started by it can already read the
            // new address.
            UserInfo::sharedInstance().userPhoto = jsonTextOr(*data, "userLogo");
            if (auto refresh = screen->m_photoRefresh.lock())
                refresh->uploadPhotoReloadData();
            screen->leftDrawerButtonPress(nullptr);
        });
}

void UploadPicEditViewController::rechoose(UIButton*)
{
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(self());
    // The picker's own editing stays off: cropping happens on this screen, and the callback reads
    // only originalImage.
    picker->setAllowsEditing(false);
    picker->setSourceType(m_sourcetype == 1 ? UIImagePickerControllerSourceTypeCamera
                                            : UIImagePickerControllerSourceTypePhotoLibrary);
    presentViewController(picker, true);
}

void UploadPicEditViewController::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                                                     const PickedMedia& info)
{
    if (picker)
        picker->dismissViewControllerAnimated(true);
    // The member has to change along with the crop view, because a whole upload sends m_image.
    m_image = info.originalImage;
    setCropWithImage(m_image);
}

void UploadPicEditViewController::leftDrawerButtonPress(UIButton*) { dismissViewControllerAnimated(false); }

UploadPicEditViewController::PictureData UploadPicEditViewController::pictureData(const UIImage& image)
{
    auto png = ImageRepresentation::png(image);
    // An empty result means there is no PNG, and JPEG at full quality takes its place. The
    // filename matters beyond the request: confirmedUpload applies the size limit by comparing it
    // with "image.png".
    if (!png.empty())
        return {std::move(png), "image.png"};
    return {ImageRepresentation::jpeg(image, 1.0), "image.jpg"};
}

HttpRequest UploadPicEditViewController::uploadRequest(const PictureData& picture, const Parameters& postParems,
                                                       const std::string& type)
{
    using UploadPicEditDetail::append;
    // Delimiter lines carry two dashes before the boundary, while the header below names the
    // boundary without them; both must use the same constant.
    const std::string delimiter = std::string("--") + kBoundary;
    std::vector<uint8_t> body;
    for (const auto& [name, value] : postParems) {
        append(body, delimiter + "\r\n");
        append(body, "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n");
        append(body, value + "\r\n");
    }
    append(body, delimiter + "\r\n");
    append(body, "Content-Disposition: form-data; name=\"" + type + "\"; filename=\"" + picture.filename + "\"\r\n");
    append(body, "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n");
    body.insert(body.end(), picture.bytes.begin(), picture.bytes.end());
    // The line break before the closing delimiter belongs to the delimiter, so it adds nothing to
    // the picture's bytes.
    append(body, "\r\n" + delimiter + "--");

    HttpRequest request;
    request.method = "POST";
    request.url = ClientConfig::webRoot() + kServicePath;
    request.timeout = kUploadTimeout;
    request.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.headers = {{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary},
                       {"Content-Length", std::to_string(body.size())}};
    // Moved only after Content-Length was taken from its size; the other way round the header
    // would not match the body.
    request.body = std::move(body);
    return request;
}

std::optional<std::string> UploadPicEditViewController::uploadPhoto(const UIImage& image, const Parameters& postParems,
                                                                   const std::string& type)
{
    // Goes straight to the send, without the size and network checks of confirmedUpload.
    return send(pictureData(image), postParems, type);
}

// The status and any error are not looked at: whatever body came back is the service's reply.
std::optional<std::string> UploadPicEditViewController::send(const PictureData& picture, const Parameters& postParems,
                                                            const std::string& type)
{
    // Blocks the calling thread until the client returns, which is why confirmedUpload calls it
    // from a global queue.
    auto result = HttpClient::sendSynchronously(uploadRequest(picture, postParems, type));
    if (result.response.body.empty())
        return std::nullopt;
    return result.response.text();
}
