#pragma once
#include "home/GiftTopInfo.h"
#include "home/RicherTopInfo.h"
#include "home/StarTopInfo.h"
#include "platform/foundation/Error.h"
#include "shell/ui/HVRootViewController.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/RankingsOpener.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {
class UIImageView;
}

// The rankings: stars and rich users for a day, a week, a month or in total, and each gift's
// week star for this or last week; shown as the drawer's centre. Each kind keeps the rows it
// last loaded, its footer with what that says, and where the user left its rows: one table
// shows the kind chosen, and a switch of kinds asks for nothing the kind already has. A reply
// counts only while it answers the newest request of its kind: a period, week or refresh asked
// for later makes it stale, and it is dropped.
class TopViewController : public HVRootViewController,
                          public HVTableViewDataSource,
                          public HVTableViewDelegate,
                          public RankingsOpener {
public:
    enum Kind { KindStar = 0, KindRich = 1, KindGift = 2 };
    static constexpr int kGiftPageSize = 15;
    static constexpr double kPhotoDelay = 0.3;
    static constexpr lumora::CGFloat kRowHeight = 65;

    int curSelItemIndex = KindStar;
    int curSelStarIndex = 0; // 0 day, 1 week, 2 month, 3 total; shared by stars and rich users
    int curSelGiftIndx = 0;  // 0 this week, 1 last week
    std::vector<std::shared_ptr<StarTopInfo>> arrTopStar;
    std::vector<std::shared_ptr<RicherTopInfo>> arrTopRicher;
    std::vector<std::shared_ptr<GiftTopInfo>> arrTopGift;
    int topStarCount = 0, topRicherCount = 0, topGiftCount = 0;
    int starPage = 0, richerPage = 0, giftPage = 0;
    bool firtIn = true;
    std::shared_ptr<HVTableView> m_tableView;

    // The kind bar, the title with its arrow and the two menus.
    std::shared_ptr<lumora::UIView> topView;
    std::shared_ptr<lumora::UIButton> starTopBtn, richTopBtn, giftTopBtn;
    std::shared_ptr<lumora::UIImageView> starTopImgView, richTopImgView, giftTopImgView;
    std::shared_ptr<lumora::UILabel> starTopLabel, richTopLabel, giftTopLabel;
    std::shared_ptr<lumora::UILabel> topTitleLabel;
    std::shared_ptr<lumora::UIButton> topTitleBtn;
    std::shared_ptr<lumora::UIImageView> topArrowImgView;
    std::shared_ptr<lumora::UIView> starPopoverView, giftPopoverView;
    std::shared_ptr<lumora::UIButton> dayBtn, weekBtn, monthBtn, superBtn, thisWeekBtn, lastWeekBtn;
    std::shared_ptr<lumora::UIButton> hidePopoverBtn;

    void viewDidLoad() override;

    void actionStarTop(lumora::UIButton*) { switchToKind(KindStar); }
    void actionRichTop(lumora::UIButton*) { switchToKind(KindRich); }
    void actionGiftTop(lumora::UIButton*) { switchToKind(KindGift); }
    void actionDown(lumora::UIButton* sender);
    void actionDragExit(lumora::UIButton* sender);
    void actionTop(lumora::UIButton*);
    void actionHidepopover(lumora::UIButton*) { hidePopover(); }
    void actionDay(lumora::UIButton*) { choosePeriod(0); }
    void actionWeek(lumora::UIButton*) { choosePeriod(1); }
    void actionMonth(lumora::UIButton*) { choosePeriod(2); }
    void actionSuper(lumora::UIButton*) { choosePeriod(3); }
    void actionThisWeek(lumora::UIButton*) { chooseWeek(0); }
    void actionLastWeek(lumora::UIButton*) { chooseWeek(1); }
    void leftDrawerButtonPress(lumora::UIButton*);

    void setTopTitle();
    void hidePopover();
    // The shown kind's rows are hidden (its models stay), at the top, until the next reply; any
    // reply still on its way for the kind is now stale.
    void resetTableView();

    void startAsyncRequestData(bool fresh) override;
    int hvTableViewNumberOfRowsInSection(lumora::UITableView*, int) override { return rowCount(curSelItemIndex); }
    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                              const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView*,
                                                                      const lumora::NSIndexPath&) override
    {
        return kRowHeight;
    }
    void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    // The end of the slide to a user page: this view goes back to the origin, under the page.
    void animationEventStop();
    // Sent by the user page once it has slid out: the drawer gets its left menu back.
    void setLeftViewController_top() override;

    // The user page opened from the last row tapped.
    std::shared_ptr<lumora::UIViewController> m_userPage;

private:
    // What a request was asked for; its reply is applied only while it is still the newest.
    struct Asked {
        int kind;
        int period; // the star and rich period, or the gift week
        bool fresh;
        unsigned generation;
    };

    std::shared_ptr<TopViewController> self()
    {
        return std::static_pointer_cast<TopViewController>(shared_from_this());
    }
    void buildTitleBar();
    void buildKindBar();
    void buildMenus();
    void switchToKind(int kind);
    void choosePeriod(int period);
    void chooseWeek(int week);
    void markMenuItems();
    void setKindLook(int kind, bool chosen);
    int& rowCount(int kind);
    int& page(int kind);
    size_t modelCount(int kind) const;
    int periodOf(int kind) const { return kind == KindGift ? curSelGiftIndx : curSelStarIndex; }
    // A newer request or a reset makes every reply still on its way for the kind stale.
    unsigned nextGeneration(int kind) { return ++m_generation[kind]; }
    void applyReply(const Asked& asked, const std::optional<std::string>& text,
                    const std::optional<lumora::Error>& error);
    void finishRequest();
    // A next page of the kind that could not be had is said in its footer, whichever kind is
    // shown; a first list, over the page when its kind is shown, else in a passing message.
    void requestFailed(int kind, bool fresh, const std::string& failure);
    // The shown kind's rows could not be had: one message and, while it has none, no footer and
    // a note on the page that says so; a tap on it asks again.
    void rowsFailed(const std::string& text);
    // Photos: a row's record is captured when its cell is filled and fetched once.
    template <class Info>
    void schedulePhoto(int kind, int row, const std::shared_ptr<Info>& record);
    template <class Info>
    void downloadPhoto(int kind, int row, const std::shared_ptr<Info>& record);
    void openUserPage(const std::optional<std::string>& userId);
    void showPhoto(int kind, int row, const void* record, const std::shared_ptr<lumora::UIImage>& picture);
    bool showsRecord(int kind, int row, const void* record);

    // A kind's list while another kind is shown (the shown kind's are the table's): its footer
    // and the offset its rows were left at. Taken back by the table when the kind shows again.
    struct KeptList {
        std::shared_ptr<lumora::UIView> footer;
        lumora::CGPoint offset{0, 0};
    };
    void keepShownList();
    void showKeptList(int kind);
    std::shared_ptr<LMRefreshListLoadingView> loadingFooter(int kind) const;
    void setFooter(int kind, std::shared_ptr<lumora::UIView> footer);
    std::shared_ptr<lumora::UIView> newLoadingFooter() const;

    std::array<KeptList, 3> m_kept{};
    std::array<unsigned, 3> m_generation{};
    // The period (or week) each kind's rows were loaded for.
    std::array<std::optional<int>, 3> m_loadedPeriod{};
};
