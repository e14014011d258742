/*
 * Loads, shows and extends a paged list of board messages or photo comments. startAsyncRequestData
 * asks for a page, pageArrived drops outdated answers and hands the rest to the subclass's
 * takePage, which fills arrayMeg; the row methods read from that same vector. Buttons open a
 * composer, and once it has sent an entry, messageReloadData loads the first page again.
 * isPhotoComment, isOther and the ids choose the request, title and targets, so they must be set
 * before the view loads.
 */
#include "social/MessageBoardScreen.h"

#include "platform/net/Reachability.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "social/BoardEntry.h"
#include "social/PhotoCommentRefresh.h"

using namespace lumora;

void MessageBoardScreen::viewDidLoad()
{
    UniversalListViewController::viewDidLoad();
    auto me = self();
    m_tableView->setDelegate(me);
    m_tableView->setDataSource(me);
    if (hasCommentButton()) {
        commentButton = std::make_shared<TargetButton>(CGRectMake(267.5, view()->bounds().origin.y, 37, 44));
        commentButton->setImage(picture("message_commentbtnn"), UIControlStateNormal);
        commentButton->setImage(picture("message_commentbtnp"), UIControlStateHighlighted);
        commentButton->addTarget(me, &MessageBoardScreen::comment, UIControlEventTouchUpInside);
        // The composer receives this button and with it the target: the photo for a comment, the
        // board's owner for a message.
        commentButton->targetID = isPhotoComment ? photoID : userID;
        view()->addSubview(commentButton);
    }
    setTitleBarText(boardTitle());
}

std::string MessageBoardScreen::boardTitle() const
{
    if (isPhotoComment)
        return "相册评论";
    return isOther ? "Ta的留言" : "我的留言";
}

void MessageBoardScreen::tell(const std::string& text) { LMProgressHUD::showMessage(text, *view(), {}); }

void MessageBoardScreen::startAsyncRequestData(bool fresh)
{
    if (!m_tableView)
        return;
    if (!Reachability::isReachable()) {
        // Both flags end, so that neither the pull-down nor load-more stays stuck.
        m_tableView->finishReloadingData();
        m_tableView->setRequestDataFinished();
        pageFailed("网络不可用，请检查！", arrayMeg.empty());
        return;
    }
    // Begun only after the offline check, so a request that cannot be sent does not touch the
    // paging.
    const ListPaging::Request request = paging.begin(fresh);
    const Parameters call = isPhotoComment ? HttpRequestMethod::packageGetPhotoCommentList(photoID, request.page, kPageSize)
                                           : HttpRequestMethod::packageGetMessage(userID, request.page, kPageSize);
    auto me = self();
    // The request travels with its callback, so pageArrived can tell which page an answer belongs
    // to.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", call,
        [me, request](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            me->pageArrived(request, reply, error);
        });
}

void MessageBoardScreen::pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                                     const std::optional<Error>& error)
{
    // An answer overtaken by a newer first page, or a page the list no longer expects, changes nothing.
    if (!pageAnswered(request))
        return;
    if (error) {
        pageFailed("网络连接超时！", arrayMeg.empty());
        return;
    }
    int count = 0;
    // Runs before the checks for an empty list, so that they judge the entries as they stand after
    // this page.
    const bool parsed = takePage(reply.value_or(""), &count, request.fresh);
    if (arrayMeg.empty())
        tell(BoardEntry::emptyText(isPhotoComment, isOther));
    EmptyListNote::show(*m_tableView, arrayMeg.empty() ? BoardEntry::emptyText(isPhotoComment, isOther) : "");
    if (!parsed)
        return;
    // Only a page that brought entries is counted as taken; an empty one does not move the paging
    // on.
    if (count >= 1) {
        paging.taken(request);
        m_tableView->reloadData();
        // A full page of 15 suggests there are more, so the footer stays; 14 or fewer marks the
        // end of the list.
        if (count >= kPageSize)
            setFooterView();
        else
            removeFooterView();
    } else if (request.fresh) {
        // takePage may have changed arrayMeg even though the first page brought no entries, so the
        // table is read again.
        m_tableView->reloadData();
    }
}

std::optional<CGFloat> MessageBoardScreen::hvTableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // A row outside arrayMeg gets the bare row height here and an unfilled cell below, instead of
    // an access past the end.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(arrayMeg.size()))
        return BoardEntry::kRowChrome;
    return BoardEntry::rowHeight(jsonTextOr(arrayMeg[indexPath.row], "content"));
}

std::shared_ptr<UITableViewCell> MessageBoardScreen::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    static const std::string kIdentifier = "mark";
    auto cell = std::dynamic_pointer_cast<LeaveMessageCell>(tableView->dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = makeCell(kIdentifier);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(arrayMeg.size()))
        return cell;
    const nlohmann::json& entry = arrayMeg[indexPath.row];
    // A reply to a photo comment goes to the photo, a reply to a message to the user who wrote it.
    const std::string target = isPhotoComment ? photoID : jsonTextOr(entry, "userId");
    LeaveMessageCell::makeCellHeadUrl(jsonText(entry, "userLogo"), jsonTextOr(entry, "content"), target, self(), cell);
    const std::string nickName = jsonTextOr(entry, "nickName");
    cell->username->setText(nickName);
    // More than a label: openComposer reads this title back to build the reply's opening text.
    cell->actionbtn->setTitle(nickName, UIControlStateNormal);
    cell->time->setText(jsonTextOr(entry, "addTime"));
    return cell;
}

void MessageBoardScreen::comment(UIButton* sender) { openComposer(sender, false); }

// The hook runs after the composer is shown; LeaveMessageViewController uses it to close a row
// left open for deletion.
void MessageBoardScreen::huifuAct(UIButton* sender)
{
    openComposer(sender, true);
    didOpenReply();
}

void MessageBoardScreen::openComposer(UIButton* sender, bool reply)
{
    auto composer = makeComposer();
    composer->isPhotoComment = isPhotoComment;
    if (isPhotoComment) {
        composer->titlelabel->setText(reply ? "回复评论" : "添加评论");
        composer->textplaceholder->setText("");
    } else {
        composer->titlelabel->setText(reply ? "回复" : "添加留言");
    }
    // For a button titled "abc" the text starts as "回复abc:".
    if (reply && sender)
        composer->messagebox->setText("回复" + sender->titleForState(UIControlStateNormal) + ":");
    // The composer gets the button itself, since that carries the target id; a sender of another
    // type yields null.
    if (sender)
        composer->touserbtn = std::dynamic_pointer_cast<TargetButton>(sender->shared_from_this());
    composer->show();
}

void MessageBoardScreen::messageReloadData()
{
    startAsyncRequestData(true);
    // Remembered until the screen closes, when tellOpenerOfComments reads it; messages on a board
    // do not set it.
    if (isPhotoComment)
        NeedRefreshPhotoComment = true;
    tellSent();
}

void MessageBoardScreen::tellOpenerOfComments()
{
    if (!NeedRefreshPhotoComment)
        return;
    // The opener is told only if it still exists and can refresh photo comments.
    if (auto gallery = std::dynamic_pointer_cast<PhotoCommentRefresh>(m_preView.lock()))
        gallery->refreshPhotoComment();
}
