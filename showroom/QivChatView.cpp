/*
 * Builds a tab bar over a horizontally paged scroll view and keeps tabs, pointer and ranking in
 * step with the scroll position. Tapping a tab merely scrolls; scrollViewDidScroll notices the
 * half-way crossing, records the page, tells the delegate and switches sides, so taps and swipes
 * share one path. Reaching the ranking page empties the list and posts a request, whose reply
 * returns through applyRanking to refill the table. The star id has to be set before that page is
 * reached, or nothing is requested.
 */
#include "showroom/QivChatView.h"

#include "platform/net/Reachability.h"
#include "platform/ui/ProgressHUD.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/LoadingView.h"
#include "showroom/FrameAnimation.h"
#include "showroom/QivFansRankCell.h"
#include "showroom/QivImage.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace lumora;

namespace {

constexpr CGFloat kPointerHalfWidth = 7;
constexpr double kMessageSeconds = 2.0;
constexpr CGFloat kChatMessageYOffset = 40;

std::shared_ptr<UIButton> tab(const CGRect& frame, const std::string& image, const std::string& selected)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setImage(QivImage::named(image), UIControlStateNormal);
    button->setImage(QivImage::named(selected), UIControlStateSelected);
    // The selected picture also serves the highlighted state, so a press shows it before the page
    // has turned.
    button->setImage(QivImage::named(selected), UIControlStateHighlighted);
    return button;
}

CGFloat centreX(const UIView& view)
{
    return view.frame().origin.x + view.frame().size.width / 2;
}

} // namespace

std::shared_ptr<QivChatView> QivChatView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<QivChatView>(frame);
    // Runs after make_shared because build() hands out self(), and shared_from_this() fails until
    // a shared_ptr owns the view.
    view->build();
    return view;
}

std::shared_ptr<QivChatView> QivChatView::self()
{
    return std::static_pointer_cast<QivChatView>(shared_from_this());
}

void QivChatView::build()
{
    const CGFloat width = bounds().size.width;
    const CGFloat height = bounds().size.height;

    _tabView = std::make_shared<UIView>(CGRectMake(0, 0, width, kTabHeight));
    _tabView->setBackgroundColor(UIColor::rgb255(49, 49, 49));
    _tabView->setClipsToBounds(false);
    _chatBtn = tab(CGRectMake(0, 0, width / 2, kTabHeight), "chat_public", "chat_public_sel");
    _chatBtn->setSelected(true);
    _chatBtn->addTarget(self(), &QivChatView::actionChat, UIControlEventTouchUpInside);
    _tabView->addSubview(_chatBtn);
    _fansRankBtn = tab(CGRectMake(width / 2, 0, width / 2, kTabHeight), "fans_rank", "fans_rank_hl");
    _fansRankBtn->addTarget(self(), &QivChatView::actionFansRank, UIControlEventTouchUpInside);
    _tabView->addSubview(_fansRankBtn);

    _containerView = std::make_shared<UIScrollView>(CGRectMake(0, kTabHeight, width, height - kTabHeight));
    _containerView->setBackgroundColor(UIColor::whiteColor());
    _containerView->setPagingEnabled(true);
    // Twice the view's width, so paging comes to rest at offset 0 or at width, where the ranking
    // table begins.
    _containerView->setContentSize(CGSizeMake(width * 2, height - kTabHeight));
    _containerView->setShowsHorizontalScrollIndicator(false);
    _containerView->setShowsVerticalScrollIndicator(false);
    _containerView->setBounces(false);
    _containerView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    _containerView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    addSubview(_containerView);

    // The chat stops 44 points short of the container's bottom, while the ranking beside it uses
    // the full height.
    _chatView = LumoraChatView::initWithFrame(CGRectMake(0, 0, width, height - kTabHeight - kBottomBarHeight));
    _containerView->addSubview(_chatView);
    _rankTableView = std::make_shared<UITableView>(CGRectMake(width, 0, width, height - kTabHeight));
    _rankTableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    _rankTableView->setRowHeight(kRowHeight);
    _rankTableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self()));
    _rankTableView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self()));
    _containerView->addSubview(_rankTableView);

    // The pointer hangs over the tab bar's lower edge, so it goes on top of the pages.
    addSubview(_tabView);
    _triangleView = std::make_shared<UIImageView>(QivImage::named("fans_rank_arrow"));
    // At width 320 the chat tab's centre is 80, so the 14-point pointer starts at 73. Its top
    // overlaps the bar by one point.
    _triangleView->setFrame(CGRectMake(centreX(*_chatBtn) - kPointerHalfWidth, kTabHeight - 1, 14, 7));
    _tabView->addSubview(_triangleView);
}

void QivChatView::actionChat()
{
    // The selected flag flips in movePointer's callback, not here; a tap on the tab already
    // selected does nothing.
    if (!_chatBtn->isSelected())
        _containerView->setContentOffset(CGPointMake(0, 0), true);
}

void QivChatView::actionFansRank()
{
    if (!_fansRankBtn->isSelected())
        _containerView->setContentOffset(CGPointMake(bounds().size.width, 0), true);
}

void QivChatView::scrollViewDidScroll(UIScrollView* scrollView)
{
    const CGFloat width = bounds().size.width;
    // The ranking table reports its own scrolling here too, and a zero width would spoil the
    // division below.
    if (scrollView != _containerView.get() || width <= 0)
        return;
    // Rounds to the nearer page: at width 320, offset 159 gives floor(-0.003) + 1 = 0, and offset
    // 160 gives floor(0) + 1 = 1.
    const int page = int(std::floor((scrollView->contentOffset().x - width * 0.5) / width)) + 1;
    // Scrolling calls this many times per page turn; without the comparison each call would fetch
    // the ranking again.
    if ((page != 0 && page != 1) || page == _curPageNumber)
        return;
    // Stored before the delegate is told, so curPageNumber() already gives the new page inside
    // that call.
    _curPageNumber = page;
    if (auto delegate = m_delegate.lock())
        delegate->QivChatViewDidChangePageAtIndex(this, page);
    if (page == 0)
        switchToLeftView();
    else
        switchToRightView();
}

void QivChatView::movePointer(const UIButton& target, std::function<void()> done)
{
    const CGFloat left = centreX(target) - kPointerHalfWidth;
    animateFrame(_triangleView, kPointerSeconds, [left](CGRect& frame) { frame.origin.x = left; }, std::move(done));
}

void QivChatView::switchToLeftView()
{
    // Captures the two buttons rather than the view, so the callback stays valid if the view goes
    // first.
    movePointer(*_chatBtn, [chat = _chatBtn, fans = _fansRankBtn] {
        chat->setSelected(true);
        fans->setSelected(false);
    });
}

void QivChatView::switchToRightView()
{
    // The old rows go before the request does, so a failure leaves an empty table and not an
    // outdated ranking.
    if (!_fansList.empty()) {
        _fansList.clear();
        _rankTableView->reloadData();
    }
    if (startID && !startID->empty())
        startAsyncRequestData(*startID);
    movePointer(*_fansRankBtn, [chat = _chatBtn, fans = _fansRankBtn] {
        fans->setSelected(true);
        chat->setSelected(false);
    });
}

void QivChatView::startAsyncRequestData(const std::string& userId)
{
    LoadingView::showLoadingView(*_rankTableView);
    if (!Reachability::isReachable()) {
        LoadingView::hideLoadingView(*_rankTableView);
        showMessage("网络不可用，请检查！");
        return;
    }
    // The callback holds the view weakly, so a pending request does not keep it alive, and carries
    // its own number: with requests 4 and 5 both out, m_rankingRequest is 5 and the answer to 4 is
    // dropped.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetLiveFans(userId),
        [weak = std::weak_ptr<QivChatView>(self()), request = ++m_rankingRequest](
            const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (auto view = weak.lock())
                view->applyRanking(request, text, error);
        });
}

void QivChatView::applyRanking(unsigned request, const std::optional<std::string>& text, const std::optional<Error>& error)
{
    // Leaves before the loading indicator is hidden, since that now belongs to the newer request.
    if (request != m_rankingRequest)
        return;
    LoadingView::hideLoadingView(*_rankTableView);
    if (error) {
        const std::string description = error->description();
        showMessage(description.empty() ? "网络连接超时！" : description);
        return;
    }
    // Missing text is parsed as an empty string. Without a data array the list and the table stay
    // as they are.
    const auto reply = jsonParse(text.value_or(""));
    const nlohmann::json* data = reply ? jsonArray(*reply, "data") : nullptr;
    if (!data)
        return;
    // The answer is the whole ranking: it replaces what an earlier answer listed.
    _fansList.clear();
    // Elements that are not objects are skipped and take no place: an object, a number and an
    // object give rows 0 and 1.
    for (const auto& element : *data)
        if (element.is_object())
            _fansList.emplace_back().setupWithJosnDictionary(element);
    _rankTableView->reloadData();
}

std::shared_ptr<UITableViewCell> QivChatView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                             const NSIndexPath& indexPath)
{
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<QivFansRankCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<QivFansRankCell>(UITableViewCellStyleDefault, kCellIdentifier);
    // Must come before setupWithFansInfo, which works out the row number from the index path.
    cell->setIndexPath(indexPath);
    if (indexPath.row >= 0 && size_t(indexPath.row) < _fansList.size())
        cell->setupWithFansInfo(_fansList[size_t(indexPath.row)]);
    return cell;
}

void QivChatView::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void QivChatView::showMessage(const std::string& text)
{
    // Each message ends the loading display as well, so the error paths need no separate step for
    // it.
    LoadingView::hideLoadingView(*_rankTableView);
    auto hud = ProgressHUD::showHUDAddedTo(*this, true);
    hud->setMode(ProgressHUDModeText);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(kChatMessageYOffset);
    // Takes the spent message out of the view, so repeated messages do not pile up as subviews.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kMessageSeconds);
}
