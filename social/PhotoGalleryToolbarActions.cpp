// The toolbar's actions: praise, comments, save, delete, and the report in the "more" sheet.
#include "social/PhotoGalleryScreen.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/photos/PhotoAlbumSave.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"
#include "social/PhotoGalleryLook.h"

#include <algorithm>

using namespace lumora;
using namespace PhotoGalleryLook;

namespace {

constexpr const char* kGalleryDeleteQuestion = "要删除照片吗?";

} // namespace

// The HUD is removed from the view once it is hidden, so repeated waits don't pile up over the
// gallery. The field hud then refers to this wait, which is how hideHud and messageShow find it.
void PhotoGalleryScreen::showWait()
{
    hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setRemoveFromSuperViewOnHide(true);
}

void PhotoGalleryScreen::hideHud()
{
    if (hud)
        hud->hide(true);
}

// The HUD shown is hidden before the field takes the message. In the other order the field would
// no longer refer to the wait, and nothing here could take it off the screen.
void PhotoGalleryScreen::messageShow(const std::string& text)
{
    hideHud();
    hud = LMProgressHUD::showMessage(text, *view(), {});
}

void PhotoGalleryScreen::tellFailure(const Error& error)
{
    messageShow(error.fullDescription());
    Log::write(error.fullDescription());
}

void PhotoGalleryScreen::actionGoodDown(UIButton*) { praiseLook(true); }

// The touch left the button without a praise, so the look goes back to what the record says. A
// photo already praised keeps the pressed look, as that look also marks a praised photo; with no
// record the button looks unpraised.
void PhotoGalleryScreen::actionGoodCancel(UIButton*)
{
    const nlohmann::json* photo = record(m_currentIndex);
    praiseLook(photo && jsonInt(*photo, "hasParise", 0) != 0);
}

void PhotoGalleryScreen::actionCommentDown(UIButton*)
{
    commentLab->setTextColor(UIColor::whiteColor());
    commentIconImg->setImage(barImage("photos_mycommentbtnp.png"));
    commentBtn->setBackgroundColor(kGalleryCommentPressedFill);
    commentNumLabel->setTextColor(UIColor::whiteColor());
}

void PhotoGalleryScreen::actionCommentCancel(UIButton*)
{
    commentLab->setTextColor(kGalleryWordColour);
    commentBtn->setBackgroundColor(kGalleryCommentFill);
    commentIconImg->setImage(barImage("photos_mycommentbtnn.png"));
    commentNumLabel->setTextColor(kGalleryCountColour);
}

// One button both praises and withdraws the praise: the record's hasParise decides which request
// goes out. The record itself isn't changed here. A successful answer leads to refetchPhotos,
// which takes over the wait still on screen and hides it when the list has arrived; a failure
// replaces the wait with the error text.
void PhotoGalleryScreen::actionGood(UIButton*)
{
    showWait();
    if (!UserInfo::sharedInstance().isLogin) {
        messageShow("用户未登录");
        // The praise ends here for now. Once the login has succeeded, loginReloadData runs
        // actionGood again from the start.
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
        updateCounts();
        return;
    }
    const nlohmann::json* photo = record(m_currentIndex);
    if (!photo) {
        hideHud();
        return;
    }
    // The strings are taken out of the record before the request, because the record lives in the
    // shared list and refetchPhotos or a delete can replace it before the answer comes.
    const std::string photoId = jsonTextOr(*photo, "photoId");
    const std::string owner = jsonTextOr(*photo, "userId");
    const bool praised = jsonInt(*photo, "hasParise", 0) != 0;
    // The callback holds the gallery by shared pointer, so the gallery outlives the request even
    // if it is closed meanwhile.
    auto gallery = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php",
        praised ? HttpRequestMethod::packageCancelPraisePhoto(photoId) : HttpRequestMethod::packagePraisePhoto(photoId),
        [gallery, owner](const std::optional<std::string>&, const std::optional<Error>& error) {
            if (error) {
                gallery->tellFailure(*error);
                gallery->updateCounts();
                return;
            }
            // The new state and count come from the service's list alone.
            gallery->refetchPhotos(owner);
        });
}

// The photo is looked up anew, so the request concerns the page current at this moment, and a
// record that already says praised leads to a cancel.
void PhotoGalleryScreen::loginReloadData() { actionGood(goodBtn.get()); }

void PhotoGalleryScreen::actionComment(UIButton*)
{
    commentNumLabel->setTextColor(kGalleryCountColour);
    const nlohmann::json* photo = record(m_currentIndex);
    if (!photo)
        return;
    if (auto list = makeCommentList(jsonTextOr(*photo, "photoId")))
        presentViewController(list, false);
}

void PhotoGalleryScreen::refreshPhotoComment()
{
    const nlohmann::json* photo = record(m_currentIndex);
    if (!photo)
        return;
    // The wait must be up before refetchPhotos is called, since that method remembers the HUD of
    // the moment as the one it has to hide.
    showWait();
    refetchPhotos(jsonTextOr(*photo, "userId"));
}

void PhotoGalleryScreen::refetchPhotos(const std::string& userId)
{
    // The page size is the number of records held: with 12 photos, page 1 of 12 is asked for.
    const int size = m_arrPhotos ? static_cast<int>(m_arrPhotos->size()) : 0;
    auto gallery = self();
    auto wait = hud;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetPhotoList(userId, 1, size),
        [gallery, wait](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            if (error) {
                gallery->messageShow(error->fullDescription());
            } else if (auto parsed = jsonParse(reply.value_or("")); parsed && parsed->is_object()) {
                const nlohmann::json* data = jsonObject(*parsed, "data");
                const nlohmann::json* list = data ? jsonArray(*data, "list") : nullptr;
                if (list && gallery->m_arrPhotos) {
                    // The page count is read before the list is replaced, to tell whether the
                    // viewer still matches it. With equal counts the pages stay and only the
                    // counts are refreshed.
                    const size_t pages = gallery->m_photoViews.size();
                    // The contents are replaced inside the same vector rather than by a new one,
                    // because the album holds this vector too and would otherwise keep the old
                    // records.
                    gallery->m_arrPhotos->assign(list->begin(), list->end());
                    if (gallery->m_arrPhotos->size() != pages) {
                        // Photos came or went elsewhere: the pages follow the list.
                        gallery->m_startingIndex = std::min<int>(gallery->m_currentIndex,
                                                                 static_cast<int>(gallery->m_arrPhotos->size()) - 1);
                        gallery->reloadGallery();
                    }
                    gallery->updateCounts();
                }
            }
            // A message shown in the wait's place stays for its time.
            if (wait && wait == gallery->hud)
                gallery->hideHud();
        });
}

void PhotoGalleryScreen::actionMorebtn(UIButton*)
{
    auto sheet = std::make_shared<UIActionSheet>("更多选项", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                                 "取消", "", std::vector<std::string>{"举报"});
    sheet->showInView(view().get());
}

void PhotoGalleryScreen::actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int buttonIndex)
{
    // The report is the sheet's one action, so a choice other than cancel goes straight to the
    // form.
    if (buttonIndex == actionSheet->cancelButtonIndex())
        return;
    auto form = makeReportForm();
    if (!form)
        return;
    // The report names the photo it is about.
    if (const nlohmann::json* photo = record(m_currentIndex))
        form->setTarget({ReportTarget::Photo, jsonTextOr(*photo, "photoId")});
    presentViewController(form, true);
}

void PhotoGalleryScreen::actionSave(UIButton*)
{
    showWait();
    auto loader = currentPhoto();
    auto gallery = self();
    // Before the full-size picture has arrived, the thumbnail shown is what there is to save.
    auto picture = loader ? loader->fullsize() : nullptr;
    if (!picture && loader)
        picture = loader->thumbnail();
    UIImageWriteToSavedPhotosAlbum(picture,
                                   [gallery](const std::shared_ptr<UIImage>&, const std::optional<Error>& error) {
                                       gallery->imageDidFinishSavingWithError(error);
                                   });
}

// A save refused for lack of permission gets an alert the user must answer, as it tells where to
// grant access; other failures and success get a short message. The wait is hidden first in all
// three cases.
void PhotoGalleryScreen::imageDidFinishSavingWithError(const std::optional<Error>& error)
{
    hideHud();
    if (error && error->domain == kAssetsLibraryErrorDomain && error->code == kAssetsLibraryAccessUserDeniedError) {
        auto alert = std::make_shared<UIAlertView>("提示", "要想保存图片，请在[隐私]-[照片]中为哈凡音乐秀开启权限",
                                                   std::static_pointer_cast<UIAlertViewDelegate>(self()), "确定");
        // The delete question comes to the same delegate method, and the tag tells the two alerts
        // apart there.
        alert->setTag(kSavePermissionAlertTag);
        alert->show();
    } else if (error) {
        messageShow("保存图片失败");
    } else {
        messageShow("保存图片成功");
    }
}

// The confirming button stands first and so has index 0, with cancel at 1;
// alertViewClickedButtonAtIndex relies on this order.
void PhotoGalleryScreen::actionDelete(UIButton*)
{
    auto alert = std::make_shared<UIAlertView>("", kGalleryDeleteQuestion,
                                               std::static_pointer_cast<UIAlertViewDelegate>(self()), "确定",
                                               std::vector<std::string>{"取消"});
    alert->show();
}

void PhotoGalleryScreen::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // Without the tag check, the single button of the permission alert, also index 0, would delete
    // the photo on screen.
    if (alertView->tag() == kSavePermissionAlertTag || buttonIndex != 0)
        return;
    deletePhotoAt(m_currentIndex);
}

void PhotoGalleryScreen::deletePhotoAt(int index)
{
    const nlohmann::json* photo = record(index);
    if (!photo)
        return;
    showWait();
    // The id is copied now because it has to find the photo again after the answer, when the index
    // and the record may no longer be valid.
    const std::string photoId = jsonTextOr(*photo, "photoId");
    auto gallery = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageDeletePhoto(photoId),
        [gallery, photoId](const std::optional<std::string>&, const std::optional<Error>& error) {
            if (error) {
                gallery->hideHud();
                gallery->tellFailure(*error);
                return;
            }
            // The list may have been read again meanwhile: the photo is found by its id.
            int at = -1;
            for (size_t i = 0; gallery->m_arrPhotos && i < gallery->m_arrPhotos->size(); ++i)
                if (const auto* r = gallery->record(static_cast<int>(i)); r && jsonTextOr(*r, "photoId") == photoId)
                    at = static_cast<int>(i);
            gallery->deleteAnswered(at, std::nullopt);
        });
}

// Brings the list, the pages and the current index into line after a delete. A negative index
// means the photo is no longer in the list, so only the wait is hidden.
void PhotoGalleryScreen::deleteAnswered(int index, const std::optional<Error>&)
{
    if (index < 0) {
        hideHud();
        return;
    }
    // The page is removed while the list still holds the record, so the index means the same photo
    // to both. The erase then reaches the album through the shared list, and photoDeleted runs
    // when the list is already shorter.
    removeImageAtIndex(static_cast<unsigned>(index));
    m_arrPhotos->erase(m_arrPhotos->begin() + index);
    photoDeleted();
    const int left = static_cast<int>(m_arrPhotos->size());
    // With no photo left there is no page to show, so the gallery is left as if by the back
    // button.
    if (left == 0) {
        hideHud();
        actionback(nullptr);
        return;
    }
    // The next photo moves into the freed index; after the last one the previous is shown. Of 5
    // photos, deleting index 2 stays at 2, while deleting index 4 leaves 4 photos and goes to 3.
    const int newIndex = index < left ? index : index - 1;
    m_currentIndex = newIndex;
    m_startingIndex = newIndex;
    buildViews(); // reloads the pages at the new index
    layoutViews();
    hideHud();
}
