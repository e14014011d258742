#pragma once
#include "platform/foundation/Error.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/HVTableViewDataSource.h"
#include "showroom/ProgrammePages.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

// The paged programme list of the centre and the detail screen: asks the service for pages,
// shows them in the table with the loading footer while more may come, and drops a reply that
// a newer first page has overtaken; it is the table's data source. Completions run on the main
// loop.
class ProgrammeList : public HVTableViewDataSource, public std::enable_shared_from_this<ProgrammeList> {
public:
    // Told of a first page's whole reply and its `data`, before the rows change.
    using FirstPage = std::function<void(const nlohmann::json& reply, const nlohmann::json& data)>;

    explicit ProgrammeList(FirstPage firstPage = {}) : m_firstPage(std::move(firstPage)) {}
    // The list shows its rows in the table and asks it nothing else.
    void setTableView(const std::shared_ptr<HVTableView>& table);

    // The first page (getIndexInfo) or the next one (getList).
    void request(bool fresh);
    const std::vector<nlohmann::json>& rows() const { return m_pages.rows(); }
    // Null for a row that is not there.
    const nlohmann::json* rowAt(int row) const;

    int hvTableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                             const lumora::NSIndexPath& indexPath) override;

private:
    void arrived(unsigned generation, bool fresh, const std::optional<std::string>& text,
                 const std::optional<lumora::Error>& error);

    FirstPage m_firstPage;
    std::weak_ptr<HVTableView> m_table;
    ProgrammePages m_pages;
    unsigned m_generation = 0;
};
