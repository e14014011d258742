/*
 * Shows a star's top fans in a table beside three tabs and fetches them again whenever the star or
 * the tab changes. A request starts from updateFansTopView after a short delay, or from chooseTab
 * at once, and its reply comes back through applyReply, which refills arrFans and reloads the
 * table. curIndex picks the request and m_starId remembers the star for later tab changes.
 * m_generation ties a reply to its request, so an answer for an earlier tab or star can't
 * overwrite a newer one.
 */
#include "home/FansTopView.h"

#include "home/FansTopCell.h"
#include "home/RankingRowDrawing.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// Table and tabs stand side by side: 270 + 50 gives the 320 points the panel is laid out for.
constexpr CGFloat kTableWidth = 270, kTabWidth = 50;
constexpr UIColor kUnmarkedTitle = UIColor::rgb255(134, 134, 134);
const char* const kMarked = "VARuz_ADA_Vavazu.bundle/fanstopselbtnp";
const char* const kUnmarked = "VARuz_ADA_Vavazu.bundle/fanstopselbtnn";

// The marked tab is filled with a white title; pressing an unmarked one shows the marked look.
void setTabLook(UIButton& tab, bool marked, const std::function<std::shared_ptr<UIImage>(const char*)>& image)
{
    // The highlighted state gets the opposite look of the normal one, so both states must be set
    // together whenever the mark moves.
    tab.setBackgroundImage(image(marked ? kMarked : kUnmarked), UIControlStateNormal);
    tab.setTitleColor(marked ? UIColor::whiteColor() : kUnmarkedTitle, UIControlStateNormal);
    tab.setBackgroundImage(image(marked ? kUnmarked : kMarked), UIControlStateHighlighted);
    tab.setTitleColor(marked ? kUnmarkedTitle : UIColor::whiteColor(), UIControlStateHighlighted);
}

} // namespace

// Wiring the table and the tabs needs a shared_ptr to the view, which doesn't exist until the
// constructor has returned. That is why it happens here and not there.
std::shared_ptr<FansTopView> FansTopView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<FansTopView>(Key{}, frame);
    view->m_tableView->setDataSource(view);
    view->m_tableView->setDelegate(view);
    view->m_theFieldBtn->addTarget(view, &FansTopView::actionTheField, UIControlEventTouchUpInside);
    view->m_the30DaysBtn->addTarget(view, &FansTopView::actionThe30Days, UIControlEventTouchUpInside);
    view->m_theSuperBtn->addTarget(view, &FansTopView::actionTheSuper, UIControlEventTouchUpInside);
    return view;
}

// Public so that make_shared can reach it, but Key is private to the class, which leaves
// initWithFrame as the way to get a fully wired panel.
FansTopView::FansTopView(Key, const CGRect& frame) : UIView(frame)
{
    const CGFloat height = frame.size.height;
    setBackgroundColor(RankingRowDrawing::kRowColour);
    m_tableView = std::make_shared<UITableView>(CGRectMake(0, 0, kTableWidth, height), UITableViewStylePlain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    m_tableView->setAllowsSelection(false);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setShowsVerticalScrollIndicator(true);
    addSubview(m_tableView);

    const char* const titles[] = {"本场", "30天", "超级"};
    std::shared_ptr<UIButton>* tabs[] = {&m_theFieldBtn, &m_the30DaysBtn, &m_theSuperBtn};
    for (int i = 0; i < 3; ++i) {
        // Each tab takes a third of the height: in a panel 300 high they start at 0, 100 and 200.
        auto tab = std::make_shared<UIButton>(CGRectMake(kTableWidth, height / 3 * i, kTabWidth, height / 3));
        tab->setTitle(titles[i], UIControlStateNormal);
        tab->titleLabel().setFont(UIFont::systemFontOfSize(18));
        tab->setExclusiveTouch(true);
        // The first tab starts marked, matching curIndex, which starts at 0.
        setTabLook(*tab, i == 0, [](const char* name) { return UIImage::imageNamed(name); });
        addSubview(tab);
        *tabs[i] = tab;
    }

    // Centres the 20-point spinner and text: a height of 300 puts them at y 140.
    const CGFloat middle = (height - 20) / 2;
    buildAivLoadingRow(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, height),
                       CGRectMake(75, middle, 20, 20), CGRectMake(100, middle, 90, 20));
    addSubview(m_aivLoadingView);
}

void FansTopView::updateFansTopView(const std::optional<std::string>& starId)
{
    showAivLoadingView();
    m_starId = starId;
    // The star is captured by value, so the delayed call asks for the star given here even if
    // m_starId changes meanwhile. The tab is read only when the call runs, so a tab chosen during
    // the delay counts.
    RunLoop::main().performAfter<FansTopView>(seconds(kRequestDelay), self(), "startAsyncRequestData",
                                              [starId](FansTopView& view) { view.startAsyncRequestData(starId); });
}

void FansTopView::clearTableView()
{
    // Makes replies still under way out of date; otherwise one of them could refill the list just
    // emptied.
    ++m_generation;
    arrFans.clear();
    m_tableView->reloadData();
}

void FansTopView::startAsyncRequestData(const std::optional<std::string>& starId)
{
    // The cover may already be up from updateFansTopView, so it has to be taken down before
    // leaving.
    if (!Reachability::isReachable()) {
        hideAivLoadingView();
        showMessage("网络不可用，请检查！");
        return;
    }
    showAivLoadingView();
    // Withdraws this panel's earlier requests to the same address before the new one is sent; the
    // generation test in applyReply is the second guard against their replies.
    AppHttpRequest::cancelAppHttpRequestWithMethod(this, "POST", "MServices.php");
    // An empty id is treated like a missing one, so the package methods see either a real id or
    // none.
    const std::optional<std::string> userId = starId && !starId->empty() ? starId : std::nullopt;
    const auto para = curIndex == 0   ? HttpRequestMethod::packageGetLiveFans(userId)
                      : curIndex == 1 ? HttpRequestMethod::packageGet30daysFans(userId)
                                      : HttpRequestMethod::packageGetSuperFans(userId);
    // The callback owns a share of the panel, which keeps it alive until the request lets go of
    // the callback. The generation is raised and captured in one step, so this request becomes the
    // newest.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", para,
        [view = self(), generation = ++m_generation](const std::optional<std::string>& text,
                                                     const std::optional<Error>& error) {
            view->applyReply(generation, text, error);
        });
}

void FansTopView::applyReply(unsigned generation, const std::optional<std::string>& text,
                             const std::optional<Error>& error)
{
    // Comes before anything visible changes. If request 4 was followed by request 5, the reply to
    // 4 stops here and leaves the cover up for 5.
    if (generation != m_generation)
        return;
    hideAivLoadingView();
    if (error) {
        // The general timeout text is used only when the error has no words of its own.
        const std::string description = error->description();
        showMessage(description.empty() ? "网络连接超时！" : description);
        return;
    }
    const auto reply = jsonParse(text.value_or(""));
    const nlohmann::json* data = reply ? jsonArray(*reply, "data") : nullptr;
    // A body that can't be parsed or has no data array leaves the present rows standing, as an
    // error does.
    if (!data)
        return;
    arrFans.clear();
    for (const auto& element : *data) {
        // Counts the rows kept, not the elements read: if the first of seven elements is no
        // object, the second to sixth fill the five rows.
        if (arrFans.size() == kMostFans)
            break;
        if (!element.is_object())
            continue;
        arrFans.emplace_back().setupWithJosnDictionary(element);
    }
    m_tableView->reloadData();
}

void FansTopView::chooseTab(int index)
{
    // Tapping the marked tab asks for nothing and keeps its rows.
    if (index == curIndex)
        return;
    // Must be set before the request, which reads curIndex to choose what to ask for.
    curIndex = index;
    changeSelectedBtnImg(index == 0 ? m_theFieldBtn.get() : index == 1 ? m_the30DaysBtn.get() : m_theSuperBtn.get());
    // Removes the old tab's rows at once, so they don't stand under the new tab while its reply is
    // awaited or if the request fails.
    clearTableView();
    startAsyncRequestData(m_starId);
}

void FansTopView::changeSelectedBtnImg(UIButton* button)
{
    // Sets each tab afresh instead of tracking the last one marked, so exactly the given button
    // ends up marked.
    for (UIButton* tab : {m_theFieldBtn.get(), m_the30DaysBtn.get(), m_theSuperBtn.get()})
        setTabLook(*tab, tab == button, [](const char* name) { return RankingRowDrawing::bundlePNG(name); });
}

void FansTopView::showMessage(const std::string& text)
{
    hideAivLoadingView();
    LMProgressHUD::showMessage(text, *this, 40, {});
}

std::shared_ptr<UITableViewCell> FansTopView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                          const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<FansTopCell>(tableView->dequeueReusableCellWithIdentifier("CellTableIdentifier"));
    if (!cell) {
        cell = std::make_shared<FansTopCell>(UITableViewCellStyleDefault, "CellTableIdentifier");
        // Needed only for a new cell, since a reused one keeps its rounding. Clipping makes the
        // photo follow the rounded corners.
        cell->photoImgView->layer().setCornerRadius(18);
        cell->photoImgView->setClipsToBounds(true);
    }
    const int row = indexPath.row;
    // Not range-checked: the row count is arrFans.size(), so a change to arrFans must be followed
    // by reloadData, as it is in clearTableView and applyReply.
    const FansTopInfo& fan = arrFans[row];
    // Rows 0 to 2 have badges 1 to 3 of their own; rows 3 and 4 share badge 4.
    cell->orderImgView->setImage(RankingRowDrawing::bundlePNG(
        "VARuz_ADA_Vavazu.bundle/fanstopordericon" + std::to_string(row < 3 ? row + 1 : 4)));
    cell->orderLabel->setText(std::to_string(row + 1));
    cell->starNickLabel->setText(fan.nickName.value_or(""));
    cell->richLevelImgView->setImage(RankingRowDrawing::richLevelImageFromFile(fan.richLevel));
    UIImageViewWebCache::setImageWithURL(*cell->photoImgView, fan.userLogo.value_or(""),
                                         UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/listdefaultphoto"));
    cell->startotal->setText(RankingRowDrawing::fansTotalText(fan.total));
    return cell;
}
