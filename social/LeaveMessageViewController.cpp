/*
 * Adds deletion of entries, the closing of the screen and the notices after a sent entry to the
 * message board. A left swipe opens one row through setEditing, which slides in a single delete
 * button shared by the rows; a tap, a right swipe or opening a reply closes it again. Pressing the
 * button sends the entry's id to the service, and deleteArrived takes the row out once the service
 * confirms. editingIndexPath, the attached tap recognizer and the button's frame describe one
 * state and have to change together. On another user's board the gestures and the button are not
 * created.
 */
#include "social/LeaveMessageViewController.h"

#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/BoardOpener.h"
#include "shell/ui/CommonCode.h"
#include "shell/ui/LeftMenuActions.h"
#include "shell/ui/ServiceMessage.h"
#include "social/ViewAlert.h"

#include <algorithm>

using namespace lumora;

namespace leave_message_detail {

CGFloat screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

// The id by which the service deletes the entry.
std::string entryIdOf(const nlohmann::json& entry, bool isPhotoComment)
{
    return jsonTextOr(entry, isPhotoComment ? "photoDiscussId" : "messageId");
}

// Runs after a confirmed delete and after an entry sent from the own board or photo; without a
// left menu it does nothing.
void reloadCurrentUser()
{
    if (auto menu = LeftMenuActions::current())
        menu->updateUserInfo();
}

} // namespace leave_message_detail

using namespace leave_message_detail;

void LeaveMessageViewController::viewDidLoad()
{
    // The base call comes first because the gestures and the button below are attached to the list
    // it prepares.
    MessageBoardScreen::viewDidLoad();
    // deleteButton stays null on another user's board, and setEditing relies on that to do
    // nothing.
    if (isOther)
        return;
    auto self = me();
    m_leftSwipe = std::make_shared<UISwipeGestureRecognizer>();
    m_leftSwipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
    m_rightSwipe = std::make_shared<UISwipeGestureRecognizer>();
    m_rightSwipe->setDirection(UISwipeGestureRecognizerDirectionRight);
    for (const auto& swipe : {m_leftSwipe, m_rightSwipe}) {
        swipe->addTarget(self, &LeaveMessageViewController::swiped);
        // As delegate, this screen allows simultaneous recognition, so a swipe can be recognised
        // alongside the table's own scrolling.
        swipe->setDelegate(self);
        m_tableView->addGestureRecognizer(swipe);
    }
    // Only created here: setEditing attaches it while a row is open, so at other times it takes no
    // taps from the list.
    m_tap = std::make_shared<UITapGestureRecognizer>();
    m_tap->addTarget(self, &LeaveMessageViewController::tapped);
    m_tap->setDelegate(self);

    deleteButton = std::make_shared<UIButton>(CGRectMake(screenWidth(), 0, kDeleteButtonWidth, kDeleteButtonHeight));
    deleteButton->setBackgroundColor(UIColor::redColor());
    deleteButton->setBackgroundImage(picture("message_deletebtnp"), UIControlStateNormal);
    deleteButton->setBackgroundImage(picture("message_deletebtnn"), UIControlStateHighlighted);
    deleteButton->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    deleteButton->addTarget(self, &LeaveMessageViewController::deleteItem, UIControlEventTouchUpInside);
    // The button belongs to the outer list view, not to the table that scrolls inside it, so
    // setEditing must allow for the scroll offset when placing it.
    m_tableView->addSubview(deleteButton);
    m_tableView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

std::shared_ptr<UIImage> LeaveMessageViewController::picture(const std::string& name) const
{
    return UIImage::imageNamed(name + ".png");
}

std::shared_ptr<CommentComposer> LeaveMessageViewController::makeComposer()
{
    auto composer = ViewAlert::initWithFrame(UIScreen::mainScreen().bounds());
    composer->messageReloadDelegate = me();
    return composer;
}

// Another user's board informs the user centre, if that still exists; the own board or photo
// refreshes the left menu instead.
void LeaveMessageViewController::tellSent()
{
    if (isOther) {
        if (auto centre = m_userCenterRefresh.lock())
            centre->userCenterRefresh();
        return;
    }
    reloadCurrentUser();
}

void LeaveMessageViewController::swiped(UISwipeGestureRecognizer* recognizer)
{
    UITableView& table = *m_tableView->m_tableView;
    // The point is taken in the inner table's coordinates, the ones its row lookup works in; a
    // swipe below the last row finds no row and is ignored.
    const auto row = table.indexPathForRowAtPoint(recognizer->locationInView(&table));
    if (!row)
        return;
    // A left swipe on the row already open and a right swipe on a row that is not open both do
    // nothing.
    const bool isOpen = editingIndexPath && *editingIndexPath == *row;
    if (recognizer->direction() == UISwipeGestureRecognizerDirectionLeft && !isOpen)
        setEditing(true, *row, table.cellForRowAtIndexPath(*row).get());
    else if (recognizer->direction() == UISwipeGestureRecognizerDirectionRight && isOpen)
        setEditing(false, *row, table.cellForRowAtIndexPath(*row).get());
}

void LeaveMessageViewController::tapped(UITapGestureRecognizer*)
{
    if (!editingIndexPath)
        return;
    // Copied out because setEditing takes the path by reference and empties editingIndexPath on
    // the way.
    const NSIndexPath open = *editingIndexPath;
    setEditing(false, open, m_tableView->m_tableView->cellForRowAtIndexPath(open).get());
}

// Opens or closes one row. The cell may be null, in which case only the button moves and the state
// changes.
void LeaveMessageViewController::setEditing(bool editing, const NSIndexPath& indexPath, UITableViewCell* cell)
{
    if (!deleteButton)
        return;
    UITableView& table = *m_tableView->m_tableView;
    const CGFloat width = screenWidth();
    const CGRect row = table.rectForRowAtIndexPath(indexPath);
    auto* boardCell = dynamic_cast<LeaveMessageCell*>(cell);
    if (editing) {
        // An open row is closed before the recognizer is attached and the new path stored; done
        // later, the close would detach m_tap and clear the new path.
        if (editingIndexPath)
            tapped();
        table.addGestureRecognizer(m_tap);
        // The button sits in the list's coordinates, over the row as it is scrolled.
        const CGFloat top = row.origin.y - table.contentOffset().y + table.frame().origin.y;
        // Starts just beyond the right edge, centred on the row. With the table's frame at y 0, a
        // row at 300 that is 80 high and a scroll offset of 200, top is 100 and the button's y is
        // 100 + (80 - 50) / 2 = 115.
        deleteButton->setFrame(CGRectMake(width, top + (row.size.height - kDeleteButtonHeight) / 2, kDeleteButtonWidth,
                                          kDeleteButtonHeight));
        editingIndexPath = indexPath;
    } else {
        table.removeGestureRecognizer(m_tap.get());
        // Puts the button at its open position, so the slide out starts from there.
        CGRect frame = deleteButton->frame();
        frame.origin.x = width - kDeleteButtonWidth;
        deleteButton->setFrame(frame);
        editingIndexPath.reset();
    }
    auto button = deleteButton;
    std::shared_ptr<UIView> shifted = cell ? cell->shared_from_this() : nullptr;
    std::shared_ptr<UIView> line = boardCell ? boardCell->bottomline : nullptr;
    // An open cell moves 67 to the left while its bottom line moves 67 to the right, so the two
    // shifts cancel out and the line keeps its place.
    const CGFloat shift = editing ? -kDeleteButtonWidth : 0;
    UIView::animateWithDuration(kSwipeSeconds, [=] {
        if (shifted) {
            CGRect f = shifted->frame();
            f.origin.x = shift;
            shifted->setFrame(f);
        }
        if (line)
            line->setFrame(CGRectMake(editing ? kDeleteButtonWidth : 0, row.size.height - 2, width, 1));
        CGRect f = button->frame();
        f.origin.x = editing ? width - kDeleteButtonWidth : width;
        button->setFrame(f);
    });
}

void LeaveMessageViewController::deleteItem(UIButton*)
{
    if (!editingIndexPath)
        return;
    UITableView* table = m_tableView->m_tableView.get();
    m_tableView->tableViewCommitEditingStyle(table, UITableViewCellEditingStyleDelete, *editingIndexPath);
}

void LeaveMessageViewController::hvTableViewCommitEditingStyle(UITableView*, int editingStyle,
                                                               const NSIndexPath& indexPath)
{
    if (editingStyle != UITableViewCellEditingStyleDelete || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(arrayMeg.size()))
        return;
    hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setRemoveFromSuperViewOnHide(true);
    // Only the id goes along with the request, not the row number, which may be out of date when
    // the reply comes.
    const std::string entryId = entryIdOf(arrayMeg[indexPath.row], isPhotoComment);
    const Parameters call = isPhotoComment ? HttpRequestMethod::packageDeletePhotoComment(entryId)
                                           : HttpRequestMethod::packageDeleteMessage(entryId);
    // The callback holds the screen through this pointer, so it still exists when the reply
    // arrives, even if it was closed meanwhile.
    auto self = me();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", call, [self, entryId](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            self->deleteArrived(entryId, reply, error);
        });
}

// The entry is found again by its id: the list may have been reloaded while the delete was
// on its way, and the row it had then may now hold another entry.
void LeaveMessageViewController::deleteArrived(const std::string& entryId, const std::optional<std::string>& reply,
                                               const std::optional<Error>& error)
{
    // Ends the progress display before the early returns below, so a failed delete does not leave
    // it on screen.
    if (hud) {
        hud->hide(true);
        hud.reset();
    }
    if (error) {
        tell(serviceFailureText(error, "网络连接超时！"));
        return;
    }
    // Only a numeric status of 1 counts as deleted; a text "1", or a reply that is not an object,
    // leaves the entries and the open row as they are.
    const auto answer = jsonParse(reply.value_or(""));
    if (!answer || !answer->is_object() || !answer->contains("status") || !(*answer)["status"].is_number() ||
        jsonInt(*answer, "status") != 1)
        return;
    reloadCurrentUser();
    auto found = std::find_if(arrayMeg.begin(), arrayMeg.end(),
                              [&](const nlohmann::json& entry) { return entryIdOf(entry, isPhotoComment) == entryId; });
    if (found != arrayMeg.end()) {
        // The row number is worked out before erase invalidates the iterator, and the entry is
        // erased before the table is told, because the table's row count is read from arrayMeg.
        const NSIndexPath row{0, static_cast<int>(found - arrayMeg.begin())};
        arrayMeg.erase(found);
        m_tableView->m_tableView->deleteRowsAtIndexPaths({row}, UITableViewRowAnimationFade);
    }
    if (editingIndexPath)
        m_tableView->m_tableView->removeGestureRecognizer(m_tap.get());
    editingIndexPath.reset();
    auto button = deleteButton;
    // The button shrinks to height 0 where it stands; the completion then parks it off screen at
    // full height for the next row.
    const CGRect open = button->frame();
    UIView::animateWithDuration(
        kSwipeSeconds, [button, open] { button->setFrame(CGRectMake(open.origin.x, open.origin.y, open.size.width, 0)); },
        [button, open](bool) {
            button->setFrame(CGRectMake(screenWidth(), open.origin.y, open.size.width, kDeleteButtonHeight));
        });
}

void LeaveMessageViewController::actionBack(UIButton*)
{
    // Photo comments were presented, so they are dismissed, and the gallery hears of new comments
    // once that is done. The board was slid in and has to slide out instead.
    if (isPhotoComment) {
        auto self = me();
        dismissViewControllerAnimated(false, [self] { self->tellOpenerOfComments(); });
        return;
    }
    auto opener = m_preView.lock();
    auto self = me();
    // The callback's self keeps the board alive during the slide, after the shell's reference to
    // it is cleared below.
    CommonCode::DoMoveOutFromRight(kSlideOutSeconds, opener ? opener->view() : nullptr, view(), self,
                                   [self](const std::string& id, bool finished, void* context) {
                                       self->animationEventStop1(id, finished, context);
                                   });
    if (auto shell = AppShell::current())
        shell->setValue(nullptr, "leaveMessageViewController");
}

void LeaveMessageViewController::animationEventStop1(const std::string&, bool, void*)
{
    view()->removeFromSuperview();
    // An opener that is gone, or that is no BoardOpener, is skipped.
    if (auto opener = std::dynamic_pointer_cast<BoardOpener>(m_delegate.lock()))
        opener->setLeftViewController();
}
