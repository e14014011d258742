#pragma once
#include "shell/ui/FansInfo.h"
#include "shell/ui/HVRootViewController.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/LMRefreshListLoadingView.h"
#include "shell/ui/ListPaging.h"

#include <nlohmann/json.hpp>

#include <vector>

// What a list screen's owner may be asked; this base never asks it, subclasses may.
class UniversalListViewDelegate {
public:
    virtual ~UniversalListViewDelegate() = default;
    virtual void startLoadImagesForVisibleRows() {}
};

// A titled list screen: a paged list under the title bar, a loading-more footer and the parsers
// that turn a page of a reply into the screen's rows. A subclass makes itself the list's
// delegate and data source in its viewDidLoad, right after this one's, and does not ask for the
// first page there: the list asks for it once, HVTableView::kFirstRequestDelay after it is made.
class UniversalListViewController : public HVRootViewController,
                                    public HVTableViewDelegate,
                                    public HVTableViewDataSource {
public:
    std::shared_ptr<HVTableView> m_tableView;
    std::weak_ptr<UniversalListViewDelegate> delegate;
    std::shared_ptr<LMRefreshListLoadingView> refreshFooterView;
    // The next page to ask and which answers are still wanted: a subclass begins every page
    // request here and takes an answer into its rows only when `paging.wanted` it.
    ListPaging paging;

    void viewDidLoad() override;
    // Shows the loading-more footer (reusing the one shown), which arms load-more.
    void setFooterView();
    void removeFooterView();
    // An answer to `request` arrived: the list's request state ends (the pull-down's too for a
    // first page); whether the answer may still change the rows.
    bool pageAnswered(const ListPaging::Request& request);
    // A page that could not be had: `text` in a message (in place of an earlier one), the loading
    // row goes and, while the list is `empty`, a note over it keeps saying `text` and how to try
    // again once the message has passed; a tap on it asks for the first page, as a pull-down does.
    // A list with rows says it in its footer instead, whose tap asks for the next page again.
    void pageFailed(const std::string& text, bool empty);

    // A page of a reply into `arr`: false, and nothing changed, for a missing array or a reply
    // that is not an object whose `data` is an object with a `list` array. Otherwise the list's
    // loading row is hidden, `count` gets the number of items, a fresh page empties `arr` first,
    // and the items are appended. Fans become FansInfo; photos and messages stay as they came,
    // and an empty page of them removes the footer. Fan entries that are not objects are skipped.
    bool parseFansJSONStringToArray(const std::string& text, std::vector<std::shared_ptr<FansInfo>>* arr,
                                    int* count, bool fresh);
    bool parsePhotosJSONStringToArray(const std::string& text, std::vector<nlohmann::json>* arr, int* count,
                                      bool fresh);
    bool parseMessageJSONStringToArray(const std::string& text, std::vector<nlohmann::json>* arr, int* count,
                                       bool fresh);
    // Stars are not read here: always false.
    bool parseStarJSONStringToArray(const std::string& text, std::vector<nlohmann::json>* arr, int* count)
    {
        return false;
    }

private:
    // The page's `list`, after hiding the loading row once the reply is an object.
    std::optional<nlohmann::json> pageList(const std::string& text);
    bool parseItemsPage(const std::string& text, std::vector<nlohmann::json>* arr, int* count, bool fresh);
};
