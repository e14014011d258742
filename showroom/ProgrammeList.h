#pragma once
#include "platform/foundation/Error.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/HVTableViewDataSource.h"
#include "showroom/ProgrammePages.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

// The paged programme list of the centre and the detail screen: asks the service for pages,
// shows them in the table with the loading footer while more may come, and drops a reply that
// a newer first page has overtaken; it is the table's data source. A page that cannot be had
// (no network, or no answer from the service) is told over the screen and ends the loading
// signs: an empty list keeps a note whose tap asks again, a list with rows says it in its
// footer, which a tap or a new drag to it asks again. Completions run on the main loop.
class ProgrammeList : public HVTableViewDataSource, public std::enable_shared_from_this<ProgrammeList> {
public:
    // Told of a first page's whole reply and its `data`, before the rows change.
    using FirstPage = std::function<void(const nlohmann::json& reply, const nlohmann::json& data)>;

    explicit ProgrammeList(FirstPage firstPage = {}) : m_firstPage(std::move(firstPage)) {}
    // Whether the user sees the list now (a list on a page of its own may be turned away).
    using InView = std::function<bool()>;

    // The list shows its rows in the table and its failures over `screen`, and asks the table
    // nothing else. A failure while the list is not `inView` is told by the list's note alone,
    // shown at once, not over a screen that shows something else.
    void setTableView(const std::shared_ptr<HVTableView>& table, const std::shared_ptr<lumora::UIView>& screen,
                      InView inView = {});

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
    void failed(const std::string& text);

    FirstPage m_firstPage;
    std::weak_ptr<HVTableView> m_table;
    std::weak_ptr<lumora::UIView> m_screen;
    InView m_inView;
    ProgrammePages m_pages;
    unsigned m_generation = 0;
};
