#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "service/FansTopInfo.h"
#include "shell/ui/AivLoadingRow.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The room's fans ranking page: the five fans who gave the star most, in this show, in the
// last 30 days or of all time, chosen by a column of tabs at the right. The loading cover is
// the loading row. Each request withdraws the panel's earlier ones, and only the newest
// request's reply fills the list, replacing its rows.
class FansTopView : public lumora::UIView,
                    public AivLoadingRow,
                    public lumora::UITableViewDataSource,
                    public lumora::UITableViewDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kMostFans = 5;
    static constexpr double kRequestDelay = 0.2;
    static constexpr lumora::CGFloat kRowHeight = 51;

    // The panel lays itself out for a width of 320 points.
    static std::shared_ptr<FansTopView> initWithFrame(const lumora::CGRect& frame);
    FansTopView(Key, const lumora::CGRect& frame);

    int curIndex = 0; // 0 this show, 1 thirty days, 2 super
    std::vector<FansTopInfo> arrFans;
    std::optional<std::string> m_starId;
    std::shared_ptr<lumora::UIButton> m_theFieldBtn, m_the30DaysBtn, m_theSuperBtn;
    std::shared_ptr<lumora::UITableView> m_tableView;

    // Shows the loading cover, keeps the star and asks for its fans kRequestDelay later.
    void updateFansTopView(const std::optional<std::string>& starId);
    void clearTableView();
    void startAsyncRequestData(const std::optional<std::string>& starId);
    void actionTheField(lumora::UIButton*) { chooseTab(0); }
    void actionThe30Days(lumora::UIButton*) { chooseTab(1); }
    void actionTheSuper(lumora::UIButton*) { chooseTab(2); }
    void changeSelectedBtnImg(lumora::UIButton* button);
    void showMessage(const std::string& text);

    int tableViewNumberOfRowsInSection(lumora::UITableView*, int) override { return static_cast<int>(arrFans.size()); }
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView*, const lumora::NSIndexPath&) override
    {
        return kRowHeight;
    }

private:
    std::shared_ptr<FansTopView> self() { return std::static_pointer_cast<FansTopView>(shared_from_this()); }
    void chooseTab(int index);
    void applyReply(unsigned generation, const std::optional<std::string>& text, const std::optional<lumora::Error>& error);

    // Bumped by every request and every emptying: replies of older ones are dropped.
    unsigned m_generation = 0;
};
