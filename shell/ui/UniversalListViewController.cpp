/*
 * Builds the list under the title bar and turns the text of a page reply into rows. An answer
 * first goes through pageAnswered, which ends the list's waiting state and tells whether it still
 * counts; then a parser takes the text, or pageFailed reports the trouble. The parsers share
 * pageList, which checks the shape of the reply before any row is touched, so a bad reply leaves
 * the rows as they were.
 */
#include "shell/ui/UniversalListViewController.h"

#include "service/JsonRead.h"
#include "shell/ui/LMProgressHUD.h"

using namespace lumora;

void UniversalListViewController::viewDidLoad()
{
    HVRootViewController::viewDidLoad();
    const CGRect bounds = getViewBounds();
    // The list starts below the title bar and is shorter by the same height, so its lower edge
    // stays on the view's edge.
    m_tableView = HVTableView::initWithFrame(CGRectMake(bounds.origin.x, bounds.origin.y + TitleBar::kHeight,
                                                        bounds.size.width, bounds.size.height - TitleBar::kHeight),
                                             UITableViewStylePlain);
    m_tableView->setBackgroundColor(UIColor::rgb255(255, 254, 248));
    view()->addSubview(m_tableView);
}

void UniversalListViewController::setFooterView()
{
    if (!m_tableView)
        return;
    // A footer that is no longer in a view is not reused; a new one is made at the list's present
    // width.
    if (!refreshFooterView || !refreshFooterView->superview())
        refreshFooterView =
            std::make_shared<LMRefreshListLoadingView>(CGRectMake(0, 0, m_tableView->bounds().size.width, 30));
    m_tableView->setFooterView(refreshFooterView);
}

void UniversalListViewController::removeFooterView()
{
    if (refreshFooterView)
        refreshFooterView->removeFromSuperview();
    refreshFooterView.reset();
    if (m_tableView)
        m_tableView->setFooterView(nullptr);
}

bool UniversalListViewController::pageAnswered(const ListPaging::Request& request)
{
    // The waiting state ends for an unwanted answer too, since the request behind it is over
    // either way.
    if (m_tableView) {
        m_tableView->setRequestDataFinished();
        if (request.fresh)
            m_tableView->finishReloadingData();
    }
    return paging.wanted(request);
}

void UniversalListViewController::pageFailed(const std::string& text, bool empty)
{
    // Shown before the list is checked, so the text appears even when there is no list yet.
    LMProgressHUD::replaceMessage(text, *view(), 0.0, {});
    if (!m_tableView)
        return;
    m_tableView->hideAivLoadingView();
    if (empty)
        m_tableView->showFailureNote(text);
    else
        m_tableView->nextPageFailed(text);
}

std::optional<nlohmann::json> UniversalListViewController::pageList(const std::string& text)
{
    const auto reply = jsonParse(text);
    if (!reply || !reply->is_object())
        return std::nullopt;
    if (m_tableView)
        m_tableView->hideAivLoadingView();
    const nlohmann::json* data = jsonObject(*reply, "data");
    const nlohmann::json* list = data ? jsonArray(*data, "list") : nullptr;
    if (!list)
        return std::nullopt;
    // Returned as a copy, because the parsed reply it points into ends with this method.
    return *list;
}

bool UniversalListViewController::parseFansJSONStringToArray(const std::string& text,
                                                             std::vector<std::shared_ptr<FansInfo>>* arr, int* count,
                                                             bool fresh)
{
    if (!arr)
        return false;
    const auto list = pageList(text);
    if (!list)
        return false;
    // Counts the entries received, not the rows made: 20 entries with one null give a count of 20
    // and 19 rows.
    if (count)
        *count = static_cast<int>(list->size());
    if (fresh)
        arr->clear();
    for (const auto& item : *list)
        if (item.is_object())
            arr->push_back(FansInfo::fromJson(item));
    return true;
}

bool UniversalListViewController::parsePhotosJSONStringToArray(const std::string& text,
                                                               std::vector<nlohmann::json>* arr, int* count, bool fresh)
{
    return parseItemsPage(text, arr, count, fresh);
}

bool UniversalListViewController::parseMessageJSONStringToArray(const std::string& text,
                                                                std::vector<nlohmann::json>* arr, int* count, bool fresh)
{
    return parseItemsPage(text, arr, count, fresh);
}

bool UniversalListViewController::parseItemsPage(const std::string& text, std::vector<nlohmann::json>* arr,
                                                 int* count, bool fresh)
{
    if (!arr)
        return false;
    const auto list = pageList(text);
    if (!list)
        return false;
    if (count)
        *count = static_cast<int>(list->size());
    // An empty page means there is nothing more to load, so the footer that arms load-more goes.
    if (list->empty())
        removeFooterView();
    if (fresh)
        arr->clear();
    arr->insert(arr->end(), list->begin(), list->end());
    return true;
}
