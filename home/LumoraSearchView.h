#pragma once
#include "home/StarPageMerge.h"
#include "home/StarSearchCell.h"

#include "platform/ui/UISearchBar.h"
#include "platform/ui/UISearchBarDelegate.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "service/HttpResponseParseResultDelegate.h"

#include <functional>
#include <memory>
#include <string>

// The search tab: a field for a room id or a star's name over cards of stars, two to a row:
// the week's recommendations, and after a search the stars found. A tap opens the star's live
// room, or for the show room asks its play status first.
//
// Each answer belongs to the list it was asked for (recommendations, or a search of one
// text); once the field has switched lists an older answer is dropped, so the two never mix.
class LumoraSearchView : public lumora::UIView,
                         public lumora::UITableViewDataSource,
                         public lumora::UITableViewDelegate,
                         public lumora::UISearchBarDelegate,
                         public StarSearchCellParent,
                         public HttpResponseParseResultDelegate {
    struct Key {};

public:
    static constexpr double kRequestDelay = 0.2;
    static constexpr lumora::CGFloat kRowHeight = 72;
    static constexpr lumora::CGFloat kHeaderHeight = 90;
    static constexpr lumora::CGFloat kSearchHeaderHeight = 50;

    LumoraSearchView(Key, const lumora::CGRect& frame);
    // initWithFrame: builds the view and asks for the recommendations 0.2 s later.
    static std::shared_ptr<LumoraSearchView> initWithFrame(const lumora::CGRect& frame);

    StarRecords arrSearch;
    int searchCount() const { return static_cast<int>(arrSearch.size()); }
    bool isRequestRecommend = false;

    std::shared_ptr<lumora::UITableView> m_tableView;
    std::shared_ptr<lumora::UIView> m_searchView;
    std::shared_ptr<lumora::UISearchBar> m_searchBar;
    std::shared_ptr<lumora::UIView> m_recommendTextView;
    std::shared_ptr<lumora::UIButton> m_hideKeyboardBtn;
    std::shared_ptr<lumora::UIView> m_notFindView;
    std::shared_ptr<lumora::UIView> m_noNetView;
    std::shared_ptr<lumora::UIView> m_aivLoadingView;

    void startAsynRequestRecommand();
    void startAsynRequestSearch(const std::string& text);
    void actionHidekeyboard(lumora::UIButton* sender);
    void hideKeyboard() { actionHidekeyboard(nullptr); }
    void updateSearchBar();
    void loadImagesForVisibleRows();
    void showMessage(const std::string& text);
    void actionReconnetNet(lumora::UIButton* sender) { startAsynRequestRecommand(); }

    void searchBarSearchButtonClicked(lumora::UISearchBar* searchBar) override;
    void searchBarTextDidBeginEditing(lumora::UISearchBar* searchBar) override;
    void searchBarTextDidChange(lumora::UISearchBar* searchBar, const std::string& searchText) override;

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                           const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView*, const lumora::NSIndexPath&) override
    {
        return kRowHeight;
    }
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(lumora::UIScrollView* scrollView) override { loadImagesForVisibleRows(); }

    void tapped(int tag) override;
    void QueryQivPlayStatusFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;

private:
    std::shared_ptr<LumoraSearchView> self();
    void build();
    // Empties the cards and shows the recommendations' header (90, titled) or the search's (50).
    void showList(bool recommendations);
    void appendStars(const nlohmann::json& stars, bool fromSearch);
    // A list that could not be had: the message, and while no card shows, a note saying `text`
    // whose tap, or a pull of the cards, runs `ask` once.
    void listFailed(const std::string& text, std::function<void(LumoraSearchView&)> ask);
    void askAgain();
    void after(double seconds, std::function<void(LumoraSearchView&)> step);

    // Bumped whenever the cards are emptied for another list: older answers are dropped.
    int m_generation = 0;
    // What the failure note offers to ask again.
    std::function<void(LumoraSearchView&)> m_askAgain;
};
