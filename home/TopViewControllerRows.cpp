// The rankings' rows: filling the drawn cells, their photos and taps.
#include "home/CustomGiftTopCell.h"
#include "home/CustomRichTopCell.h"
#include "home/CustomStarTopCell.h"
#include "home/TopViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/webimage/WebImageManager.h"
#include "shell/ui/AccountScreens.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/CommonCode.h"

using namespace lumora;

namespace {

// The cast gives null both when nothing is waiting for reuse and when the waiting cell is of
// another class; either way a new cell is made.
template <class Cell>
std::shared_ptr<Cell> reusedCell(UITableView* tableView, const char* identifier)
{
    if (auto cell = std::dynamic_pointer_cast<Cell>(tableView->dequeueReusableCellWithIdentifier(identifier)))
        return cell;
    return std::make_shared<Cell>(UITableViewCellStyleDefault, identifier);
}

// These overloads hide the different field names of the two record types, so that the photo
// templates below serve people and gifts alike.
const std::optional<std::string>& photoAddress(const RankedUserInfo& info) { return info.userLogo; }
const std::optional<std::string>& photoAddress(const GiftTopInfo& info) { return info.giftImg; }
std::shared_ptr<UIImage>& photoOf(RankedUserInfo& info) { return info.starPhoto; }
std::shared_ptr<UIImage>& photoOf(GiftTopInfo& info) { return info.giftPhoto; }

// People's photos are kept rounded; gift pictures as they come.
std::shared_ptr<UIImage> keptPicture(const RankedUserInfo&, const std::shared_ptr<UIImage>& image)
{
    return TopInfoBaseCell::generateRoundRectImageWithSource(image, CGSizeMake(38, 38), 18);
}
std::shared_ptr<UIImage> keptPicture(const GiftTopInfo&, const std::shared_ptr<UIImage>& image) { return image; }

} // namespace

// Fills a cell for the selected ranking; the row must lie within that ranking's list. The photo
// already on the record is set first, then schedulePhoto asks for one if it is still lacking, and
// redrawRect comes last so that the drawing has all the new values.
std::shared_ptr<UITableViewCell> TopViewController::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    const int row = indexPath.row;
    if (curSelItemIndex == KindStar) {
        auto cell = reusedCell<CustomStarTopCell>(tableView, "StarTopCellTableIdentifier");
        const auto& info = arrTopStar[row];
        cell->setOrder(row, info->level, info->roomId, info->nickName);
        cell->setStarImage(info->starPhoto);
        schedulePhoto(KindStar, row, info);
        cell->redrawRect();
        return cell;
    }
    if (curSelItemIndex == KindRich) {
        auto cell = reusedCell<CustomRichTopCell>(tableView, "RichTopCellTableIdentifier");
        const auto& info = arrTopRicher[row];
        cell->setOrder(row, info->level, info->nickName);
        cell->setPhotoImg(info->starPhoto);
        schedulePhoto(KindRich, row, info);
        cell->redrawRect();
        return cell;
    }
    auto cell = reusedCell<CustomGiftTopCell>(tableView, "GiftTopCellTableIdentifier");
    const auto& info = arrTopGift[row];
    // The number is shown with its counter, so a num of 12 reads "12个".
    cell->setStarLevel(info->level, std::to_string(info->num) + "个", info->giftName, info->nickName);
    cell->setPhotoImg(info->giftPhoto);
    schedulePhoto(KindGift, row, info);
    cell->redrawRect();
    return cell;
}

// The record is captured now: by the time the photo is asked for, or arrives, the list may
// have been emptied or refilled, and the row may hold another record.
template <class Info>
void TopViewController::schedulePhoto(int kind, int row, const std::shared_ptr<Info>& record)
{
    // A failed photo is not asked for again on the same record. A reload builds new records, which
    // carry their own flags.
    if (photoOf(*record) || record->photoLoading || record->photoFailed)
        return;
    // Nothing is marked as loading yet, so a row filled twice within the delay schedules two
    // calls; the checks in downloadPhoto let only the first one start a download.
    RunLoop::main().performAfter<TopViewController>(
        seconds(kPhotoDelay), self(), "startDownloadImage",
        [kind, row, record](TopViewController& screen) { screen.downloadPhoto(kind, row, record); });
}

// Runs after the delay and checks everything again, since the ranking may have changed meanwhile
// or another call may have fetched the photo. A record that has left its row is not downloaded at
// all.
template <class Info>
void TopViewController::downloadPhoto(int kind, int row, const std::shared_ptr<Info>& record)
{
    if (!showsRecord(kind, row, record.get()) || photoOf(*record) || record->photoLoading || record->photoFailed)
        return;
    // The flag must be set before the call: were the callback to run at once, setting it
    // afterwards would leave the record marked as loading for good.
    record->photoLoading = true;
    WebImageManager::shared().download(
        photoAddress(*record).value_or(""),
        [screen = self(), kind, row, record](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
            record->photoLoading = false;
            auto picture = image ? keptPicture(*record, image) : nullptr;
            // A failed download and a picture that could not be rounded are treated alike.
            if (!picture) {
                // No picture is kept: the row keeps drawing the default one.
                record->photoFailed = true;
                return;
            }
            // The picture is stored even if the row is no longer shown, so the next fill of this
            // record draws it without a download.
            photoOf(*record) = picture;
            screen->showPhoto(kind, row, record.get(), picture);
        });
}

// Whether the row of the list shown holds the record.
bool TopViewController::showsRecord(int kind, int row, const void* record)
{
    if (kind != curSelItemIndex || row < 0 || row >= rowCount(kind))
        return false;
    if (kind == KindStar)
        return size_t(row) < arrTopStar.size() && arrTopStar[row].get() == record;
    if (kind == KindRich)
        return size_t(row) < arrTopRicher.size() && arrTopRicher[row].get() == record;
    return size_t(row) < arrTopGift.size() && arrTopGift[row].get() == record;
}

// Only a cell that shows the record gets its picture.
void TopViewController::showPhoto(int kind, int row, const void* record, const std::shared_ptr<UIImage>& picture)
{
    if (!showsRecord(kind, row, record))
        return;
    // Without a cell for the row every cast below gives null and nothing is drawn; the picture
    // then waits on the record for the next fill.
    auto cell = m_tableView->hvCellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    if (auto star = std::dynamic_pointer_cast<CustomStarTopCell>(cell); star && kind == KindStar) {
        star->setStarImage(picture);
        star->redrawRect();
    } else if (auto rich = std::dynamic_pointer_cast<CustomRichTopCell>(cell); rich && kind == KindRich) {
        rich->setPhotoImg(picture);
        rich->redrawRect();
    } else if (auto gift = std::dynamic_pointer_cast<CustomGiftTopCell>(cell); gift && kind == KindGift) {
        gift->setPhotoImg(picture);
        gift->redrawRect();
    }
}

void TopViewController::hvTableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // As an unsigned value a negative row becomes huge and fails the size checks below. Gift rows
    // match neither branch and open nothing.
    const size_t row = indexPath.row;
    if (curSelItemIndex == KindStar && row < arrTopStar.size())
        openUserPage(arrTopStar[row]->userId);
    else if (curSelItemIndex == KindRich && row < arrTopRicher.size())
        openUserPage(arrTopRicher[row]->userId);
}

// The user's page slides in over the window's root; the drawer has no menu while it shows.
void TopViewController::openUserPage(const std::optional<std::string>& userId)
{
    if (auto* drawer = DrawerController::containing(this)) {
        std::weak_ptr<TopViewController> weak = self();
        // The completion may run after the screen has gone or left its drawer, so it holds the
        // screen weakly and looks the drawer up again. The menu is taken away only once the drawer
        // has closed.
        drawer->closeDrawerAnimated(true, [weak](bool) {
            if (auto screen = weak.lock())
                if (auto* drawer = DrawerController::containing(screen.get()))
                    drawer->setLeftDrawerViewController(nullptr);
        });
    }
    // The member keeps the page's controller alive after this method returns, because only its
    // view is handed to the root.
    m_userPage = AccountScreens::userCentreFromRankings(userId.value_or(""));
    auto window = UIWindow::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    root->view()->addSubview(m_userPage->view());
    CommonCode::DoMoveInFromLeft(0.35, m_userPage->view(), view(), self(),
                                 [screen = self()](const std::string&, bool, void*) { screen->animationEventStop(); });
}

// Runs when the user page's slide ends: puts this screen's view back at the origin with the full
// screen width, whatever the move left there, and keeps its height.
void TopViewController::animationEventStop()
{
    const CGRect frame = view()->frame();
    view()->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, frame.size.height));
}

// Gives the drawer its menu back after openUserPage took it away. A menu already in place is kept,
// so repeated calls change nothing.
void TopViewController::setLeftViewController_top()
{
    auto* drawer = DrawerController::containing(this);
    auto shell = AppShell::current();
    if (drawer && shell && !drawer->leftDrawerViewController())
        drawer->setLeftDrawerViewController(shell->showViewController("leftMenuViewController"));
}
