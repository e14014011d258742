#include "showroom/ProgrammeList.h"

#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/LMRefreshListLoadingView.h"
#include "showroom/LivingStarCell.h"

using namespace lumora;

void ProgrammeList::request(bool fresh)
{
    if (fresh) {
        m_pages.restart();
        ++m_generation;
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

// A failed request leaves the list's request unended, so the footer asks for nothing more
// until a later first page succeeds.
void ProgrammeList::arrived(unsigned generation, bool fresh, const std::optional<std::string>& text,
                            const std::optional<Error>& error)
{
    auto table = m_table.lock();
    if (generation != m_generation || !table)
        return;
    table->finishReloadingData();
    table->hideAivLoadingView();
    if (error)
        return;
    const auto reply = jsonParse(text.value_or(""));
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

const nlohmann::json* ProgrammeList::rowAt(int row) const
{
    return row >= 0 && size_t(row) < m_pages.rows().size() ? &m_pages.rows()[row] : nullptr;
}

void ProgrammeList::setTableView(const std::shared_ptr<HVTableView>& table)
{
    m_table = table;
    table->setDataSource(shared_from_this());
}

int ProgrammeList::hvTableViewNumberOfRowsInSection(UITableView*, int)
{
    return int(m_pages.rows().size());
}

std::shared_ptr<UITableViewCell> ProgrammeList::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LivingStarCell>(tableView->dequeueReusableCellWithIdentifier(LivingStarCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<LivingStarCell>();
    if (const auto* programme = rowAt(indexPath.row))
        cell->showProgramme(*programme, indexPath.row);
    return cell;
}
