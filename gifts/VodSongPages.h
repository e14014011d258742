#pragma once
#include "gifts/SongInfo.h"
#include "gifts/SongSearchConnection.h"
#include "gifts/VodSongPagesHost.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISearchBarDelegate.h"
#include "service/StarInfo.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/LMRefreshListLoadingView.h"

#include <cstdint>
#include <memory>
#include <vector>

class LMPayByAllViewController;

// The two pages of the song request, shared by the screen and the panel: the star's song list
// with the song search and typed titles, and the songs requested in this show. Each list loads
// pages of 15 and keeps its own next-page number and footer. An answer counts only for the
// list it was asked for: a later refresh, a change of the search text or the end of the search
// makes it stale, and it is dropped.
// The paper colour behind the song lists and their screen.
inline constexpr lumora::UIColor kSongPaper = lumora::UIColor::rgb255(255, 249, 241);

class VodSongPages : public std::enable_shared_from_this<VodSongPages>,
                     public HVTableViewDataSource,
                     public HVTableViewDelegate,
                     public lumora::UISearchBarDelegate,
                     public lumora::UIAlertViewDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kPageSize = 15;
    static constexpr int kRechargeAlertTag = 100;
    static constexpr double kRechargeSlideSeconds = 0.3;
    static constexpr const char* kNoNetwork = "网络不可用，请检查！";
    // A search that found no song says so, in a passing message and then over the list.
    static constexpr const char* kNoSongFound = "找不到您要点的歌曲";

    // Builds the paged scroll view at `frame` in `parent`, with page 1 at x 0 and page 2 one
    // width to the right. The tables ask for their first pages 0.1 s later, so set the star at
    // once. With `deselectFirst` a tapped row is deselected before the checks, else once the
    // wish dialog has opened.
    static std::shared_ptr<VodSongPages> make(std::weak_ptr<VodSongPagesHost> host, lumora::UIView& parent,
                                              const lumora::CGRect& frame, bool deselectFirst);
    VodSongPages(Key, std::weak_ptr<VodSongPagesHost> host, bool deselectFirst);

    StarInfo curStarInfo;
    bool isSearching = false;
    int curSearchPage = 1;
    int curpageOfFirstView = 1;
    int curpageOfSecondView = 1;
    float vodSongPrice = 0;
    std::vector<std::shared_ptr<SongInfo>> arrSongs;
    std::vector<std::shared_ptr<SearchSongInfo>> arrSearch;
    std::vector<std::shared_ptr<SongInfo>> arrRecvSongs;
    std::shared_ptr<lumora::UIScrollView> pagesView; // paged, two widths wide
    std::shared_ptr<HVTableView> vodSongListTV; // page 1
    std::shared_ptr<HVTableView> hadVodSongTV;  // page 2
    std::shared_ptr<lumora::UISearchBar> searchBar;
    std::shared_ptr<lumora::UIButton> hideBtn;
    std::shared_ptr<LMPayByAllViewController> topup; // the recharge hub opened last

    // Requests.
    void startAsyncRequestSongList(bool fresh);
    void startAsyncRequestVodedSong(bool fresh);
    void setFooterViewForHVTable(HVTableView& table);
    void removeFooterViewForHVTable(HVTableView& table);
    // Empties the requested songs (the panel does so on leaving their page).
    void clearRequestedSongs();

    // The song search.
    void connect(const std::string& baseURL, const std::string& keyword);
    void disconnect() { m_search.disconnect(); }
    bool isSearchRunning() const { return m_search.isRunning(); }
    // Takes a page of search hits; false, and nothing changed, for a reply that is not one.
    bool handleResponseData(const std::vector<uint8_t>& data);

    // Slides in the wish dialog for the item over the host.
    void startAnimationShowUIWithItem(const VodSongItem& item);

    // Actions.
    void actionHideKeyboard(lumora::UIButton* sender);
    void actionSong(lumora::UIButton* sender);

    // The lists.
    void hvTableViewStartAsyncRequestData(lumora::UITableView* tableView, bool fresh) override;
    int hvTableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                              const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                      const lumora::NSIndexPath& indexPath) override;
    void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    // The search bar.
    void searchBarTextDidBeginEditing(lumora::UISearchBar* searchBar) override;
    void searchBarTextDidChange(lumora::UISearchBar* searchBar, const std::string& searchText) override;

    // "马上充值" of the coins alert opens the recharge hub over the host.
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

private:
    void buildSongPage(lumora::UIView& pages, lumora::CGFloat width, lumora::CGFloat height);
    void buildRequestedPage(lumora::UIView& pages, lumora::CGFloat width, lumora::CGFloat height);
    std::shared_ptr<HVTableView> makeTable(const lumora::CGRect& frame, lumora::CGFloat rowHeight);
    // Whether the viewer may pay for a song of this star; asks for a login or shows the alert
    // when not.
    bool checkLoginAndCoins();
    void openRecharge();
    void searchFinished(uint64_t generation, const std::optional<std::vector<uint8_t>>& body,
                        const std::optional<lumora::Error>& error);
    // A page of the star's songs, or of the requested songs.
    void requestSongPage(bool requested, bool fresh);
    void songPageArrived(bool requested, bool fresh, const std::optional<std::string>& text,
                         const std::optional<lumora::Error>& error);
    // Ends a page request on its table: loading row hidden, running mark cleared, the refresh
    // ended when it was fresh.
    static void endPageRequest(HVTableView& table, bool fresh);
    // The table's page could not be had for `failure`: an empty list drops its footer and says
    // it in a note over the list, from which a tap or a pull asks again; one with rows keeps them
    // and says it in its footer for a next page, in a passing message for a first page, so that
    // nothing stays over the rows.
    void pageFailed(HVTableView& table, bool fresh, const std::string& failure);
    // The table's page arrived with `count` entries, in place of a failure's note: more may
    // follow only after a full page.
    void showPageEnd(HVTableView& table, size_t count);
    std::shared_ptr<VodSongPages> self() { return shared_from_this(); }
    bool isRequestedTable(const lumora::UITableView* tableView) const
    {
        return hadVodSongTV && tableView == hadVodSongTV->m_tableView.get();
    }

    std::weak_ptr<VodSongPagesHost> m_host;
    const bool m_deselectFirst;
    SongSearchConnection m_search;
    // Raised whenever what page 1 or page 2 shows starts afresh; answers of an older one are dropped.
    uint64_t m_songGeneration = 0;
    uint64_t m_requestedGeneration = 0;
    // Each table has a footer of its own.
    std::shared_ptr<LMRefreshListLoadingView> m_songFooter;
    std::shared_ptr<LMRefreshListLoadingView> m_requestedFooter;
};
