/*
 * Fetches programme pages and keeps the table, its footer and its failure note in step with them.
 * request sends the call, arrived filters the reply and hands its `data` to m_pages, which decides
 * about the reload and the footer, and failed ends the loading signs when nothing could be had.
 * The table reads the rows back through the data source methods. The table and the screen are held
 * weakly, while a pending request keeps the list itself alive.
 */
#include "showroom/ProgrammeList.h"

#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LMRefreshListLoadingView.h"
#include "shell/ui/ServiceMessage.h"
#include "showroom/LivingStarCell.h"

using namespace lumora;

void ProgrammeList::request(bool fresh)
{
    if (!Reachability::isReachable())
        return failed("网络不可用，请检查！");
    if (fresh) {
        // Only a first page raises the number. Say a next page went out under 3 and a refresh
        // makes it 4: the late reply still carries 3, and arrived drops it.
        ++m_generation;
    } else if (auto table = m_table.lock()) {
        // A footer rested by a failure spins again while the page is asked.
        if (auto footer = table->loadingFooter())
            footer->showLoadingView();
    }
    const auto para = fresh ? HttpRequestMethod::packageGetStarIndexInfo()
                            : HttpRequestMethod::packageGetStarList(m_pages.page());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", para,
        [list = shared_from_this(), generation = m_generation, fresh](const std::optional<std::string>& text,
                                                                      const std::optional<Error>& error) {
            list->arrived(generation, fresh, text, error);
        });
}

void ProgrammeList::arrived(unsigned generation, bool fresh, const std::optional<std::string>& text,
                            const std::optional<Error>& error)
{
    auto table = m_table.lock();
    // An overtaken reply leaves the loading signs as they are; the newer request's own reply ends
    // them.
    if (generation != m_generation || !table)
        return;
    if (error)
        return failed(serviceFailureText(error, "网络连接超时！"));
    table->finishReloadingData();
    table->hideAivLoadingView();
    EmptyListNote::show(*table, "");
    const auto reply = jsonParse(text.value_or(""));
    // `data` points into `reply`, so `reply` has to outlive its use below.
    const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
    if (data && fresh && m_firstPage)
        m_firstPage(*reply, *data);
    const auto outcome = m_pages.apply(data, fresh);
    if (outcome.reload)
        table->reloadData();
    if (outcome.footer == ProgrammePages::Footer::Install) {
        auto footer = std::make_shared<LMRefreshListLoadingView>(CGRectMake(0, 0, table->bounds().size.width, 30));
        footer->showLoadingView();
        table->setFooterView(footer);
    } else {
        table->setFooterView(nullptr);
    }
    table->setRequestDataFinished();
}

// Nothing is being asked any more: a tap on the footer or a new drag to it asks again.
void ProgrammeList::failed(const std::string& text)
{
    auto table = m_table.lock();
    if (!table)
        return;
    // Without a callback the list counts as seen.
    const bool inView = !m_inView || m_inView();
    if (auto screen = m_screen.lock(); screen && inView)
        LMProgressHUD::replaceMessage(text, *screen, 0.0, {});
    table->finishReloadingData();
    table->hideAivLoadingView();
    table->setRequestDataFinished();
    if (m_pages.rows().empty()) {
        table->setFooterView(nullptr);
        table->showFailureNote(text, inView);
    } else {
        table->nextPageFailed(text);
    }
}

const nlohmann::json* ProgrammeList::rowAt(int row) const
{
    // The pointer goes into the stored rows, which the next page or refresh may move or erase, so
    // it is for immediate use only.
    return row >= 0 && size_t(row) < m_pages.rows().size() ? &m_pages.rows()[row] : nullptr;
}

void ProgrammeList::setTableView(const std::shared_ptr<HVTableView>& table, const std::shared_ptr<UIView>& screen,
                                 InView inView)
{
    m_table = table;
    m_screen = screen;
    m_inView = std::move(inView);
    // shared_from_this needs the list to be held by a shared_ptr already, so this cannot run from
    // a constructor.
    table->setDataSource(shared_from_this());
}

int ProgrammeList::hvTableViewNumberOfRowsInSection(UITableView*, int)
{
    return int(m_pages.rows().size());
}

std::shared_ptr<UITableViewCell> ProgrammeList::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    // No cell to reuse, or one of another type, gives null here and leads to a new cell.
    auto cell = std::dynamic_pointer_cast<LivingStarCell>(tableView->dequeueReusableCellWithIdentifier(LivingStarCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<LivingStarCell>();
    if (const auto* programme = rowAt(indexPath.row))
        cell->showProgramme(*programme, indexPath.row);
    return cell;
}
