/*
 * Shows the stars of one list type in a grid and fills it page by page. initWithFrame builds the
 * views, and a delayed startAsynRequestStarList or startAsynRequestBanner then asks for data. A
 * star answer goes through mergePage, which extends arrAnchor, reloads the grid and moves page on,
 * or through pageFailed, which leaves page where it is. Cells without a photo start downloads that
 * come back through photoArrived. Scrolling, refreshing, switching type and retrying lead back
 * into these requests and share page, isLoadFinished, isRequestDataFinished and m_generation. The
 * views must exist before a request runs, since its steps show and hide several of them without
 * null tests.
 */
#include "home/LumoraListView.h"

#include "home/HomePanels.h"
#include "home/StarListCell.h"
#include "home/StarListRequest.h"
#include "home/StarPhoto.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/ServiceMessage.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/WebImageManager.h"
#include "service/AppHttpRequest.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

using namespace lumora;
using namespace HomePanels;
using json = nlohmann::json;

namespace {

// Used both to place the footer and to decide in scrollViewDidScroll that the end is in view, so
// the next page is asked for as soon as the footer's strip begins to show.
constexpr CGFloat kFooterHeight = 30;

} // namespace

// Key is private to steer creation through initWithFrame. Nothing that needs self() may run here,
// because no shared_ptr owns the object yet; that work belongs in build.
LumoraListView::LumoraListView(Key, const CGRect& frame) : UIView(frame) {}

LumoraListView::~LumoraListView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // willMoveToSuperview may have reset the timer already, hence the test.
    if (timer)
        timer->invalidate();
}

std::shared_ptr<LumoraListView> LumoraListView::self()
{
    // The base class hands out a pointer to its own type. The static cast is enough because the
    // object is a LumoraListView, but a shared_ptr must already own it.
    return std::static_pointer_cast<LumoraListView>(shared_from_this());
}

std::shared_ptr<LumoraListView> LumoraListView::initWithFrame(const CGRect& frame, const std::string& type,
                                                              std::weak_ptr<LumoraListLoginTarget> target)
{
    // Ownership first, then build: build passes self() as data source, delegate and button target.
    auto list = std::make_shared<LumoraListView>(Key{}, frame);
    list->build(type, std::move(target));
    return list;
}

void LumoraListView::after(double seconds, const char* selector, void (LumoraListView::*step)())
{
    // The lumora:: prefix is needed because the parameter named seconds hides the function of that
    // name. What runs is the member pointer in step; selector only goes along as a name.
    RunLoop::main().performAfter(lumora::seconds(seconds), self(), selector,
                                 std::function<void(LumoraListView&)>([step](LumoraListView& list) { (list.*step)(); }));
}

void LumoraListView::build(const std::string& listType, std::weak_ptr<LumoraListLoginTarget> target)
{
    const CGRect frame = this->frame();
    setBackgroundColor(HomePanels::kBackgroundColour);
    m_quiltView = std::make_shared<QuiltView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width,
                                                         frame.size.height));
    m_quiltView->setBackgroundColor(HomePanels::kBackgroundColour);
    m_quiltView->setDataSource(self());
    m_quiltView->setDelegate(self());
    addSubview(m_quiltView);
    // The header and the footer take their frames from the quilt view, so both are made after it.
    createHeaderView();
    setFooterView();
    m_aivLoadingView = HomePanels::loadingRow(frame);
    addSubview(m_aivLoadingView);
    type = listType;
    if (type == "lumorabanner") {
        buildBannerHeader();
        after(kRequestDelay, "startAsynRequestBanner", &LumoraListView::startAsynRequestBanner);
    } else {
        // Must come before the login test, since showNotLoginPanel unhides m_notLoginView without
        // a null test. It also hides the loading row, which is why that row was made further up.
        buildNotLoginView(std::move(target));
        if (!UserInfo::sharedInstance().isLogin && starListNeedsLogin(type))
            showNotLoginPanel();
        else
            after(kRequestDelay, "startAsynRequestStarList", &LumoraListView::startAsynRequestStarList);
    }
    auto panel = HomePanels::noNetworkPanel(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width,
                                                       frame.size.height));
    // Made after the request is scheduled, which works because the request waits kRequestDelay:
    // checkNetwork finds the panel in place when it reads its hidden state.
    m_noNetView = panel.view;
    panel.button->addTarget(self(), &LumoraListView::actionReconnetNet, UIControlEventTouchUpInside);
    addSubview(m_noNetView);
}

void LumoraListView::buildNotLoginView(std::weak_ptr<LumoraListLoginTarget> target)
{
    // Kept weakly so that starRequestWithType can build the panel later with the same target.
    m_loginTarget = target;
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    m_notLoginView = std::make_shared<UIView>(CGRectMake(0, 0, width, frame().size.height));
    m_notLoginView->setBackgroundColor(UIColor::clearColor());
    // Stays hidden until showNotLoginPanel; a type switch that goes on to a request hides it
    // again.
    m_notLoginView->setHidden(true);
    auto logo = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/notloginlogo.png"));
    // The panel uses fixed positions around x = 160: the logo spans 120 to 200, the labels 20 to
    // 300 and the button 120 to 200.
    logo->setFrame(CGRectMake(120, 80, 80, 80));
    m_notLoginView->addSubview(logo);
    const UIColor brown = UIColor::rgb255(81, 66, 54);
    m_notLoginView->addSubview(
        HomePanels::label(CGRectMake(20, 180, 280, 20), "亲，您还没登录呢，", 14, brown, NSTextAlignmentCenter));
    m_notLoginView->addSubview(
        HomePanels::label(CGRectMake(20, 205, 280, 20), "登录后再查看吧！", 14, brown, NSTextAlignmentCenter));
    auto button = std::make_shared<UIButton>(CGRectMake(120, 235, 80, 30));
    button->setTitle("立即登录", UIControlStateNormal);
    button->titleLabel().setFont(UIFont::systemFontOfSize(14));
    button->setTitleColor(UIColor::rgb255(255, 150, 0), UIControlStateNormal);
    button->setTitleColor(UIColor::rgb255(147, 104, 0), UIControlStateHighlighted);
    // The receiver is chosen once, while the panel is built. A target that expires later is not
    // replaced by the list.
    if (auto answering = target.lock())
        button->addTarget(answering, &LumoraListLoginTarget::actionLogin, UIControlEventTouchUpInside);
    else
        button->addTarget(self(), &LumoraListView::actionLogin, UIControlEventTouchUpInside);
    m_notLoginView->addSubview(button);
    // Underlines the button's title: four characters of 14 points make 56, and 120 + (80 - 56) / 2
    // = 132 centres the line under the 80 wide button.
    auto underline = std::make_shared<UIView>(CGRectMake(132, 258, 56, 1));
    underline->setBackgroundColor(UIColor::rgb255(255, 150, 0));
    m_notLoginView->addSubview(underline);
    addSubview(m_notLoginView);
}

void LumoraListView::showNotLoginPanel()
{
    // Nothing is asked: no loading sign may stay over the panel.
    hideLoadingRow();
    removeFooterView();
    // The panel can replace a list that was being refreshed, so the pull-down header is told that
    // loading has ended.
    finishReloadingData();
    m_notLoginView->setHidden(false);
}

void LumoraListView::starRequestWithType(const std::string& newType)
{
    // Raised before anything else changes, so an answer still on its way for the old type fails
    // the generation test and cannot put its stars into the new list.
    ++m_generation;
    page = 1;
    isLoadFinished = false;
    type = newType;
    arrAnchor.clear();
    // The grid reads its count from arrAnchor, so it is reloaded right after the clearing and
    // shows no rows of the old type during the wait.
    m_quiltView->reloadData();
    clearNotes();
    // The steps below use the panel without a null test. It is built once and then reused.
    if (!m_notLoginView)
        buildNotLoginView(m_loginTarget);
    if ((type == "manager" || type == "history") && !UserInfo::sharedInstance().isLogin) {
        showNotLoginPanel();
        return;
    }
    m_aivLoadingView->setHidden(false);
    m_notLoginView->setHidden(true);
    after(kRequestDelay, "startAsynRequestStarList", &LumoraListView::startAsynRequestStarList);
}

bool LumoraListView::checkNetwork()
{
    if (Reachability::isReachable())
        return true;
    finishReloadingData();
    // The panel's hidden state tells a first offline attempt from a repeated one. The first swaps
    // the content for the panel; a retry while the panel is up would change nothing visible, so it
    // gets a message instead.
    if (m_noNetView->isHidden()) {
        clearNotes();
        if (m_containerView)
            m_containerView->setHidden(true);
        m_quiltView->setHidden(true);
        hideLoadingRow();
        m_noNetView->setHidden(false);
    } else {
        showMessage(kNoNetworkText);
    }
    return false;
}

bool LumoraListView::prepareRequest()
{
    if (!checkNetwork())
        return false;
    // Brings back exactly what checkNetwork hid. The container can be null, hence the test in both
    // places.
    if (m_containerView)
        m_containerView->setHidden(false);
    m_quiltView->setHidden(false);
    m_noNetView->setHidden(true);
    return true;
}

void LumoraListView::startAsynRequestStarList()
{
    if (!prepareRequest()) {
        removeFooterView();
        // No request runs: the next time the end comes into view may ask again.
        isRequestDataFinished = true;
        return;
    }
    auto params = starListRequest(type, page, kPageSize);
    // Without parameters nothing is sent and no answer will come, so the loading row and the
    // request flag are settled here.
    if (!params) {
        hideLoadingRow();
        isRequestDataFinished = true;
        return;
    }
    auto list = self();
    // Copied by value to compare with the state when the answer arrives. If page 3 is asked in
    // generation 4 and a refresh makes that generation 5, page 1, the answer is dropped. If page 2
    // is asked twice, the first answer moves page to 3 and the second is dropped, so no page is
    // merged twice.
    const int generation = m_generation, asked = page;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", *params,
        [list, generation, asked](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // Set before the test for outdated answers: a dropped answer also ends its request,
            // and scrolling could otherwise be left unable to ask for more.
            list->isRequestDataFinished = true;
            // The answer of a list that was switched, refreshed or has moved past this page.
            if (list->m_generation != generation || list->page != asked)
                return;
            list->hideLoadingRow();
            list->finishReloadingData();
            if (error) {
                list->pageFailed(serviceFailureText(error, kTimeoutText));
                return;
            }
            // The exchange empties the stored text while handing it over, so it is told once.
            if (!list->m_untoldBannerFailure.empty())
                list->showMessage(std::exchange(list->m_untoldBannerFailure, {}));
            // With exceptions switched off, malformed or absent text gives a discarded value
            // instead of throwing inside the callback.
            json reply = json::parse(text.value_or(""), nullptr, false);
            if (const json* stars = jsonArray(reply, "data"))
                list->mergePage(*stars);
        });
}

void LumoraListView::mergePage(const json& stars)
{
    // A refresh leaves the old rows standing until this moment, so the grid does not go blank
    // while the first page is on its way.
    if (page == 1)
        arrAnchor.clear();
    StarRecords records;
    records.reserve(stars.size());
    for (const auto& item : stars)
        records.push_back(std::make_shared<StarInfo>(StarInfo::fromJSON(item)));
    mergeStarPage(arrAnchor, std::move(records));
    // A list filled by a refresh loses the text it showed.
    clearNotes();
    if (arrAnchor.empty() && page == 1)
        showDefaultMessage(type);
    m_quiltView->reloadData();
    // Counts the stars received, not those left after merging: a full page of 81 that held
    // duplicates still means more may follow, while 80 ends the list. When the total is an exact
    // multiple of 81, one further, empty page ends it.
    if (static_cast<int>(stars.size()) < kPageSize) {
        isLoadFinished = true;
        removeFooterView();
    } else {
        setFooterView();
    }
    // Comes last because the tests above need the number of the page being merged. A failure never
    // gets here, so the same page is asked again.
    ++page;
}

void LumoraListView::pageFailed(const std::string& text)
{
    m_untoldBannerFailure.clear();
    showMessage(text);
    // Rows already shown are kept, and the failure is told by the message alone. The note below is
    // for a list with nothing to show.
    if (!arrAnchor.empty()) {
        // The next time the end comes into view shows the footer again and asks once more.
        if (refreshFooterView) {
            refreshFooterView->hideLoadingView();
            refreshFooterView->setHidden(true);
        }
        return;
    }
    removeFooterView();
    // Held weakly because the note sits on the quilt view, which the list owns; a strong pointer
    // in its tap handler would keep the list alive through its own view.
    std::weak_ptr<LumoraListView> weakList = self();
    EmptyListNote::showFailure(*m_quiltView, text, [weakList] {
        if (auto list = weakList.lock())
            list->tryAgain();
    });
}

// The notes live in two places: the label and image are tagged subviews of the list itself, while
// the failure note belongs to the quilt view.
void LumoraListView::clearNotes()
{
    for (int tag : {kEmptyLabelTag, kEmptyImageTag})
        if (auto view = viewWithTag(tag))
            view->removeFromSuperview();
    EmptyListNote::show(*m_quiltView, "");
}

void LumoraListView::showDefaultMessage(const std::string& listType)
{
    // A label already present is reused, so repeated calls do not stack texts.
    auto label = std::dynamic_pointer_cast<UILabel>(viewWithTag(kEmptyLabelTag));
    const CGPoint centre = CGPointMake(bounds().size.width / 2, bounds().size.height / 2);
    if (!label) {
        label = HomePanels::label(CGRectMake(0, 0, 300, 40), "", 16, UIColor::rgb255(117, 117, 117),
                                  NSTextAlignmentCenter);
        label->setTag(kEmptyLabelTag);
        label->setCenter(centre);
        addSubview(label);
    }
    if (listType == "follow")
        label->setText("您还没有关注过的主播哦.");
    else if (listType == "history")
        label->setText("您还没有浏览主播的记录哦.");
    else if (listType != "manager")
        label->setText("抱歉！暂无数据");
    if (listType != "manager")
        return;
    // Unlike the label, the image is made anew on each call, so the caller has to run clearNotes
    // first, as mergePage does.
    auto image = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/nonedata.png"));
    image->setTag(kEmptyImageTag);
    // Centred across and raised by 50. In bounds of 320 by 480 the centre is (160, 240), so the
    // image starts at (125.5, 155.5) and ends at y = 224.5; the label then moves to y = 255.5, 31
    // below it.
    image->setFrame(CGRectMake(centre.x - 34.5, centre.y - 34.5 - 50, 69, 69));
    addSubview(image);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setText("您还没有可以管理的直播间，赶紧去混一个管理~");
    CGRect labelFrame = label->frame();
    labelFrame.origin.y = image->frame().origin.y + 100;
    label->setFrame(labelFrame);
}

void LumoraListView::showMessage(const std::string& text)
{
    // A message means the waiting is over. pageFailed and the repeated offline case in
    // checkNetwork rely on this to end the loading row.
    hideLoadingRow();
    LMProgressHUD::replaceMessage(text, *this, 10, {});
}

void LumoraListView::setFooterView()
{
    // Puts the footer at the end of the content, or at the bottom of the view when the content is
    // shorter. In a view 400 high, content of 2000 gives y = 1970 and content of 150 gives y =
    // 370.
    const CGFloat y = std::max(m_quiltView->contentSize().height, m_quiltView->frame().size.height) - kFooterHeight;
    if (refreshFooterView && refreshFooterView->superview()) {
        CGRect frame = refreshFooterView->frame();
        refreshFooterView->setFrame(CGRectMake(0, y, m_quiltView->frame().size.width, frame.size.height));
        refreshFooterView->setHidden(false);
        refreshFooterView->showLoadingView();
    } else {
        refreshFooterView =
            std::make_shared<LMRefreshListLoadingView>(CGRectMake(0, y, m_quiltView->frame().size.width, kFooterHeight));
        // A new footer starts hidden and idle; scrollViewDidScroll shows it when the end comes
        // into view. A footer already in place is moved and shown at once by the branch above.
        refreshFooterView->setHidden(true);
        refreshFooterView->setBackgroundColor(UIColor::clearColor());
        refreshFooterView->hideLoadingView();
    }
    m_quiltView->setFooterView(refreshFooterView);
}

void LumoraListView::removeFooterView()
{
    if (!refreshFooterView || !refreshFooterView->superview())
        return;
    refreshFooterView->removeFromSuperview();
    // Dropping the pointer matters as much as removing the view: scrollViewDidScroll then skips
    // the footer, and the next setFooterView makes a new one.
    refreshFooterView.reset();
    m_quiltView->setFooterView(nullptr);
    m_quiltView->reloadData();
}

void LumoraListView::createHeaderView()
{
    if (refreshHeaderView && refreshHeaderView->superview())
        refreshHeaderView->removeFromSuperview();
    const CGSize size = m_quiltView->bounds().size;
    // As tall as the grid and placed directly above its content, from -height to 0, so it is seen
    // only while the grid is pulled down.
    refreshHeaderView =
        std::make_shared<RefreshTableView>(CGRectMake(0, -size.height, size.width, size.height), RefreshTablePositionTop);
    refreshHeaderView->setDelegate(self());
    m_quiltView->addSubview(refreshHeaderView);
    refreshHeaderView->refreshLastUpdatedDate();
}

void LumoraListView::finishReloadingData()
{
    // refreshTableIsLoading returns this flag, so it is cleared before the header is told that
    // loading has ended.
    reloading = false;
    if (refreshHeaderView)
        refreshHeaderView->dataSourceDidFinishLoading(*m_quiltView);
}

void LumoraListView::beginToReloadData(int value)
{
    reloading = true;
    // Only 0, the value refreshTableDidTrigger passes, restarts the list; other values just mark
    // it as reloading.
    if (value != 0)
        return;
    // Makes answers from before the refresh outdated. arrAnchor is left alone here, and mergePage
    // replaces it when page 1 arrives.
    ++m_generation;
    page = 1;
    isLoadFinished = false;
    setFooterView();
    after(kRequestDelay, "startAsynRequestBanner", &LumoraListView::startAsynRequestBanner);
}

void LumoraListView::actionReconnetNet(UIButton*)
{
    startAsynRequestBanner();
}

void LumoraListView::tryAgain()
{
    clearNotes();
    // pageFailed hid the loading row, so it is shown again for the new attempt.
    m_aivLoadingView->setHidden(false);
    if (type == "lumorabanner")
        startAsynRequestBanner();
    else
        startAsynRequestStarList();
}

std::optional<CGFloat> LumoraListView::quiltViewMargin(QuiltView*, QuiltViewMarginType marginType)
{
    // With three columns on a 320 wide screen, 6 + 7 at the sides and two gaps of 5 take 23,
    // leaving 297, or 99 a column. That equals kCellHeight, so the cells are square.
    switch (marginType) {
    case QuiltViewCellMarginLeft:
    case QuiltViewCellMarginTop:
    case QuiltViewCellMarginBottom:
        return 6;
    case QuiltViewCellMarginRight:
        return 7;
    case QuiltViewCellMarginColumnSpace:
        return 5;
    case QuiltViewMarginBottom:
        return 10;
    default:
        return 10;
    }
}

std::shared_ptr<QuiltViewCell> LumoraListView::quiltViewCellAtIndexPath(QuiltView* quiltView,
                                                                        const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<StarListCell>(quiltView->dequeueReusableCellWithReuseIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<StarListCell>(kCellIdentifier);
    // The grid needs a cell in any case, so a row outside the list gets one without a star being
    // set, instead of reading past the end of arrAnchor.
    if (indexPath.row < 0 || indexPath.row >= anchorCount())
        return cell;
    const auto& star = arrAnchor[static_cast<size_t>(indexPath.row)];
    cell->showStar(star);
    if (!star->starPhoto) {
        // The record is remembered, not its row, because the rows may have changed when the delay
        // ends. The weak pointer lets a star that was cleared meanwhile go without a download.
        std::weak_ptr<StarInfo> record = star;
        RunLoop::main().performAfter(seconds(kPhotoDelay), self(), "startDownloadImage",
                                     std::function<void(LumoraListView&)>([record](LumoraListView& list) {
                                         if (auto star = record.lock())
                                             list.downloadPhoto(star);
                                     }));
    }
    return cell;
}

void LumoraListView::startDownloadImage(const NSIndexPath& indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < anchorCount())
        downloadPhoto(arrAnchor[static_cast<size_t>(indexPath.row)]);
}

void LumoraListView::downloadPhoto(const std::shared_ptr<StarInfo>& star)
{
    const std::string address = star->photoPath.empty() ? star->imgPath : star->photoPath;
    // The insert has to stay last: it marks the address as on its way, and the tests before it
    // keep a photo already held or a failed address from being marked.
    if (star->starPhoto || m_failedPhotos.count(address) || !m_photosAsked.insert(address).second)
        return;
    std::weak_ptr<StarInfo> record = star;
    std::weak_ptr<LumoraListView> weakList = self();
    WebImageManager::shared().download(
        address, [weakList, record, address](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
            // The error is not looked at; photoArrived judges by the image. The record may be gone
            // by now and is then passed as null.
            if (auto list = weakList.lock())
                list->photoArrived(record.lock(), address, image);
        });
}

void LumoraListView::photoArrived(const std::shared_ptr<StarInfo>& star, const std::string& address,
                                  const std::shared_ptr<UIImage>& image)
{
    // Erased before any return, so an address whose record has left the list can be asked again
    // for a later record.
    m_photosAsked.erase(address);
    auto photo = StarPhoto::squarePhoto(image);
    if (!photo) {
        m_failedPhotos.insert(address);
        return;
    }
    // A record that left the list meanwhile is not shown any more.
    if (!star || std::find(arrAnchor.begin(), arrAnchor.end(), star) == arrAnchor.end())
        return;
    // Stored on the record, so a cell that shows this star later needs no download.
    star->starPhoto = photo;
    for (const auto& shown : m_quiltView->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<StarListCell>(shown);
        // Cells are reused, so the one that asked may show another star by now. Matching by record
        // updates just the cells showing this star.
        if (cell && cell->isShowing(star.get()))
            cell->showStar(star);
    }
}

void LumoraListView::scrollViewDidScroll(UIScrollView* scrollView)
{
    // The list hears from both the banner and the grid; banner movement must not reach the paging
    // test or the refresh header.
    if (scrollView == m_scrollView.get()) {
        trackBannerPage(scrollView);
        return;
    }
    if (scrollView != m_quiltView.get())
        return;
    // An empty list is asked for its first page by a refresh, never for more.
    if (!isLoadFinished && !arrAnchor.empty() &&
        scrollView->contentSize().height - kFooterHeight < scrollView->contentOffset().y + scrollView->frame().size.height) {
        // With content 2700 high in a view of 400, this is reached once the offset passes 2700 -
        // 30 - 400 = 2270. The footer may have been removed, hence the test.
        if (refreshFooterView) {
            refreshFooterView->setHidden(false);
            refreshFooterView->showLoadingView();
        }
        if (isRequestDataFinished) {
            // Cleared before the delay, not when the request starts: scroll events keep coming in
            // those 0.1 seconds, and each would otherwise schedule another request.
            // startAsynRequestStarList sets it again on an answer, when offline or when there is
            // nothing to send.
            isRequestDataFinished = false;
            after(kMoreDelay, "startAsynRequestStarList", &LumoraListView::startAsynRequestStarList);
        }
    }
    if (refreshHeaderView)
        refreshHeaderView->scrollViewDidScroll(*scrollView);
}

void LumoraListView::scrollViewDidEndDragging(UIScrollView* scrollView, bool)
{
    // Only drags of the grid can trigger a refresh; those of the banner are ignored.
    if (scrollView == m_quiltView.get() && refreshHeaderView)
        refreshHeaderView->scrollViewDidEndDragging(*scrollView);
}

void LumoraListView::willMoveToSuperview(UIView* newSuperview)
{
    // A non-null superview means the list is being added or moved, so there is nothing to stop.
    if (newSuperview)
        return;
    // The timer holds the list no longer once the list leaves its tab.
    if (m_scrollView)
        m_scrollView->setDelegate({});
    if (timer)
        timer->invalidate();
    // Cleared so that the destructor does not invalidate the same timer again.
    timer.reset();
}
