/*
 * Runs a paged grid of stars. A delayed request goes out through startAsynRequestStarList and its
 * answer comes to pageArrived, which merges the stars into arrAnchor, copies their number to
 * anchorCount and reloads the grid; the grid then asks quiltViewCellAtIndexPath for cards. The
 * pull views start the same path through beginToReloadData, and finishReloadingData ends their
 * loading state. Cards report back through the two notifications observed in make.
 * arrSubscribeList has to be set before a page arrives, because a star's selected state is worked
 * out at that moment.
 */
#include "account/AddSubscribeStarView.h"

#include "account/PlainLabel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/ServiceMessage.h"

#include <algorithm>
#include <charconv>

using namespace lumora;

namespace {

// The integer a user id stands for, when it is one (numbers, or texts of digits).
std::optional<long long> idValue(const nlohmann::json& id)
{
    if (id.is_number_integer())
        return id.get<long long>();
    if (!id.is_string())
        return std::nullopt;
    const std::string& text = id.get_ref<const std::string&>();
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12a" stops before the a, and an empty or overflowing text
    // sets an error, so none of them gives an id. "007" and 7 give the same one.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// The data source, delegates and observers are attached with the panel's shared pointer, which
// does not exist yet inside the constructor. A panel built by the constructor alone therefore
// stays without cards.
std::shared_ptr<AddSubscribeStarView> AddSubscribeStarView::make(const CGRect& frame)
{
    auto panel = std::make_shared<AddSubscribeStarView>(frame);
    panel->quiltView->setDataSource(panel);
    panel->quiltView->setDelegate(panel);
    panel->refreshHeaderView->setDelegate(panel);
    panel->refreshHeaderView->refreshLastUpdatedDate();
    if (UserInfo::sharedInstance().isLogin) {
        panel->requestLater(kFirstRequestDelay);
    } else {
        // Nothing is requested without a login, so no answer will come to hide the loading view,
        // which starts out visible.
        panel->m_aivLoadingView->setHidden(true);
        panel->m_notLoginView->setHidden(false);
    }
    auto& centre = NotificationCenter::defaultCenter();
    centre.addObserver<AddSubscribeStarView>(
        panel,
        [](AddSubscribeStarView& view, const Notification&) {
            // The screen is held weakly, so once it is gone the notification has no effect.
            if (auto screen = view.m_refreshDelegate.lock())
                screen->requestSubscribeData();
        },
        AddSubscribeStarViewRefreshNotification);
    centre.addObserver<AddSubscribeStarView>(
        panel,
        [](AddSubscribeStarView& view, const Notification& note) {
            if (const auto* text = note.object.value<std::string>())
                view.showMessage(*text);
        },
        AddSubscribeStarViewShowMessageNotification);
    return panel;
}

AddSubscribeStarView::AddSubscribeStarView(const CGRect& frame) : UIView(frame)
{
    setBackgroundColor(UIColor::rgb255(244, 238, 230));
    const CGSize size = frame.size;
    quiltView = std::make_shared<QuiltView>(CGRectMake(0, 0, size.width, size.height));
    // The header lies one full height above the grid's content, so it comes into view only when
    // the grid is pulled down.
    refreshHeaderView = std::make_shared<RefreshTableView>(CGRectMake(0, -size.height, size.width, size.height),
                                                           RefreshTablePositionTop);
    quiltView->addSubview(refreshHeaderView);
    auto strip = std::make_shared<UIView>(CGRectMake(0, 0, size.width, 40));
    strip->setBackgroundColor(UIColor::clearColor());
    strip->addSubview(plainLabel(CGRectMake(18, 10, size.width - 36, 20), "从关注列表中添加", 12, UIColor::rgb255(97, 97, 97)));
    quiltView->setHeaderView(strip);
    addSubview(quiltView);
    buildLoadingPanel();
    buildNotLoginPanel();
}

AddSubscribeStarView::~AddSubscribeStarView() { NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<AddSubscribeStarView> AddSubscribeStarView::self()
{
    // Needs a shared pointer that already owns the panel, so it must not be called from the
    // constructor.
    return std::static_pointer_cast<AddSubscribeStarView>(shared_from_this());
}

void AddSubscribeStarView::buildLoadingPanel()
{
    const CGSize size = bounds().size;
    m_aivLoadingView = std::make_shared<UIView>(bounds());
    m_aivLoadingView->setBackgroundColor(UIColor::clearColor());
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    spinner->setFrame(CGRectMake(105, (size.height - 20) / 2, 20, 20));
    spinner->startAnimating();
    m_aivLoadingView->addSubview(spinner);
    m_aivLoadingView->addSubview(
        plainLabel(CGRectMake(130, (size.height - 20) / 2, 90, 20), "正在载入...", 14, UIColor::rgb255(85, 85, 85)));
    addSubview(m_aivLoadingView);
}

void AddSubscribeStarView::buildNotLoginPanel()
{
    const UIColor brown = UIColor::rgb255(81, 66, 54);
    const UIColor orange = UIColor::rgb255(255, 150, 0);
    m_notLoginView = std::make_shared<UIView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, bounds().size.height));
    m_notLoginView->setBackgroundColor(UIColor::clearColor());
    auto logo = std::make_shared<UIImageView>(CGRectMake(120, 80, 80, 80));
    logo->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/notloginlogo.png"));
    m_notLoginView->addSubview(logo);
    for (auto [y, text] : {std::pair{180.0, "亲，您还没登录呢，"}, std::pair{205.0, "登录后再查看吧！"}}) {
        auto line = plainLabel(CGRectMake(20, y, 280, 20), text, 14, brown);
        line->setTextAlignment(NSTextAlignmentCenter);
        m_notLoginView->addSubview(line);
    }
    auto login = UIButton::buttonWithType(UIButtonTypeCustom);
    login->setFrame(CGRectMake(120, 235, 80, 30));
    login->setTitle("立即登录", UIControlStateNormal);
    login->setTitleColor(orange, UIControlStateNormal);
    login->setTitleColor(UIColor::rgb255(147, 104, 0), UIControlStateHighlighted);
    login->titleLabel().setFont(UIFont::systemFontOfSize(14));
    m_notLoginView->addSubview(login);
    // Makes the title look underlined: a bar one point high and 56 wide, centred in the button's
    // 80 points (120 + 12 = 132).
    auto underline = std::make_shared<UIView>(CGRectMake(132, 258, 56, 1));
    underline->setBackgroundColor(orange);
    m_notLoginView->addSubview(underline);
    m_notLoginView->setHidden(true);
    addSubview(m_notLoginView);
}

void AddSubscribeStarView::UpdateSubscribeList(const nlohmann::json& list)
{
    // Anything but an array becomes an empty list, so isSubscribed can walk it unchecked. Stars
    // already in arrAnchor keep their selected state until a page brings them again.
    arrSubscribeList = list.is_array() ? list : nlohmann::json::array();
}

void AddSubscribeStarView::requestLater(double delay)
{
    RunLoop::main().performAfter<AddSubscribeStarView>(lumora::seconds(delay), self(), "startAsynRequestStarList",
                                                       [](AddSubscribeStarView& view) { view.startAsynRequestStarList(); });
}

void AddSubscribeStarView::startAsynRequestStarList()
{
    // Without a network the pull views are released at once. m_fresh is left as it was, so a
    // refresh that stops here still asks the first page the next time.
    if (!Reachability::isReachable()) {
        finishReloadingData();
        showMessage("网络不可用，请检查！");
        return;
    }
    const ListPaging::Request request = m_paging.begin(m_fresh);
    // Used up by this request: later ones ask further pages until a pull at the top sets it again.
    m_fresh = false;
    // The callback holds this strong pointer, so the panel stays alive while the request still
    // holds the callback.
    auto view = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetMyInfoList("follow", request.page, kPageSize),
        [view, request](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            view->pageArrived(request, reply, error);
        });
}

void AddSubscribeStarView::pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                                       const std::optional<Error>& error)
{
    // The loading state ends before the early returns below, so an unwanted, failed or unreadable
    // answer does not leave the spinner or the pull views running.
    m_aivLoadingView->setHidden(true);
    finishReloadingData();
    // An answer the paging no longer wants is dropped before its error or its stars are looked at.
    if (!m_paging.wanted(request))
        return;
    if (error) {
        showMessage(serviceFailureText(error, "网络连接超时！"));
        return;
    }
    // A missing reply is parsed as empty text and a failed parse becomes null, which is not an
    // object, so the list on screen stays as it was.
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    const nlohmann::json* stars = json.is_object() ? jsonArray(json, "data") : nullptr;
    if (!stars)
        return;
    // The old stars go only once a readable first page is at hand; a failed refresh keeps them.
    if (request.fresh)
        arrAnchor.clear();
    // Reached only with a readable list, so a failed page is not reported as taken.
    m_paging.taken(request);
    // The number of stars at the front that come from former pages. With 15 kept and a page of 15
    // that repeats 2 of them, it falls to 13, and the array ends as 13 old stars followed by the
    // 15 new ones in page order. Repeats within one page lie past this border and are not searched
    // for.
    size_t earlier = arrAnchor.size();
    for (const auto& entry : *stars) {
        if (!entry.is_object())
            continue;
        auto star = std::make_shared<SubscribeStarInfo>(SubscribeStarInfo::fromJSON(entry));
        // A star an earlier page showed moves to its new place at the end.
        for (size_t i = earlier; i-- > 0;)
            if (arrAnchor[i]->userId == star->userId) {
                arrAnchor.erase(arrAnchor.begin() + static_cast<long>(i));
                // The erase moves the new stars down by one place too, so the border has to
                // follow.
                --earlier;
                break;
            }
        star->isSelected = isSubscribed(star->userId);
        arrAnchor.push_back(std::move(star));
    }
    // The grid takes its number of cells from anchorCount, so it must match the array before the
    // reload.
    anchorCount = static_cast<int>(arrAnchor.size());
    quiltView->reloadData();
    // A short page means the end of the list: 14 entries remove the load-more footer, 15 place it.
    // The raw number of entries counts, so skipped or repeated ones do not end the list early.
    if (stars->size() < static_cast<size_t>(kPageSize))
        removeFooterView();
    else
        setFooterView();
}

bool AddSubscribeStarView::isSubscribed(const std::string& userId) const
{
    // An id that is no whole number counts as not subscribed. Without this return it would match
    // an entry whose id cannot be read either, because two empty optionals compare equal.
    const auto wanted = idValue(userId);
    if (!wanted)
        return false;
    return std::any_of(arrSubscribeList.begin(), arrSubscribeList.end(), [&](const nlohmann::json& entry) {
        return entry.is_object() && entry.contains("userId") && idValue(entry["userId"]) == wanted;
    });
}

void AddSubscribeStarView::beginToReloadData(int position)
{
    // The pull views read this flag through refreshTableIsLoading; it stays true until
    // finishReloadingData. A pull at the bottom leaves m_fresh alone, so it leads to the next
    // page.
    reloading = true;
    if (position == RefreshTablePositionTop)
        m_fresh = true;
    if (position == RefreshTablePositionTop || position == RefreshTablePositionBottom)
        requestLater(kReloadDelay);
}

void AddSubscribeStarView::finishReloadingData()
{
    reloading = false;
    refreshHeaderView->dataSourceDidFinishLoading(*quiltView);
    if (refreshFooterView)
        refreshFooterView->dataSourceDidFinishLoading(*quiltView);
}

void AddSubscribeStarView::setFooterView()
{
    const CGSize size = quiltView->bounds().size;
    // Below the last card, or below the visible area when the cards do not fill it: content 300
    // high in a grid of 500 puts the footer at 500. As the place depends on the content height,
    // pageArrived reloads the grid first.
    const CGFloat y = std::max(quiltView->contentSize().height, quiltView->frame().size.height);
    const CGRect frame = CGRectMake(0, y, size.width, size.height);
    if (!refreshFooterView) {
        refreshFooterView = std::make_shared<RefreshTableView>(frame, RefreshTablePositionBottom);
        refreshFooterView->setDelegate(self());
    }
    refreshFooterView->setFrame(frame);
    // The footer is kept and moved as the list grows; this check avoids adding it twice.
    if (!refreshFooterView->superview())
        quiltView->addSubview(refreshFooterView);
    refreshFooterView->refreshLastUpdatedDate();
}

void AddSubscribeStarView::removeFooterView()
{
    // The new value replaces all four edges, so a top inset is cleared along with the bottom one.
    if (quiltView->contentInset().bottom != 0)
        quiltView->setContentInset(UIEdgeInsets{});
    if (refreshFooterView)
        refreshFooterView->removeFromSuperview();
    // A null footer is what the other methods test for, and the next full page builds a new one.
    refreshFooterView.reset();
}

void AddSubscribeStarView::showMessage(const std::string& text)
{
    // A request stopped for lack of a network never gets to pageArrived, so the loading view has
    // to be hidden here as well.
    m_aivLoadingView->setHidden(true);
    LMProgressHUD::showMessage(text, *this, 10, {});
}

std::shared_ptr<QuiltViewCell> AddSubscribeStarView::quiltViewCellAtIndexPath(QuiltView* grid, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ConcernCell>(grid->dequeueReusableCellWithReuseIdentifier(ConcernCell::kReuseIdentifier));
    if (!cell)
        cell = ConcernCell::make(ConcernCell::kReuseIdentifier);
    // A row outside the array yields a card without new content instead of a read out of range.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(arrAnchor.size()))
        cell->setCellInfo(arrAnchor[indexPath.row]);
    return cell;
}

std::optional<CGFloat> AddSubscribeStarView::quiltViewMargin(QuiltView*, QuiltViewMarginType marginType)
{
    switch (marginType) {
    case QuiltViewMarginTop:
        return 0;
    case QuiltViewCellMarginLeft:
    case QuiltViewCellMarginRight:
        return 18;
    case QuiltViewMarginBottom:
        return 10;
    case QuiltViewCellMarginColumnSpace:
        return 5;
    case QuiltViewCellMarginTop:
    case QuiltViewCellMarginBottom:
        // 18 between the cards of a column, split above and below each card.
        return 9;
    }
    return 10;
}

// The grid reports its scrolling to this panel, which has to pass it on to both pull views for
// them to follow a pull.
void AddSubscribeStarView::scrollViewDidScroll(UIScrollView*)
{
    refreshHeaderView->scrollViewDidScroll(*quiltView);
    if (refreshFooterView)
        refreshFooterView->scrollViewDidScroll(*quiltView);
}

void AddSubscribeStarView::scrollViewDidEndDragging(UIScrollView*, bool)
{
    refreshHeaderView->scrollViewDidEndDragging(*quiltView);
    if (refreshFooterView)
        refreshFooterView->scrollViewDidEndDragging(*quiltView);
}
