#pragma once
#include "gifts/GiftTrendsInfo.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "shell/ui/MyListViewController.h"

#include <memory>
#include <string>
#include <vector>

// "本场礼物动态": the gifts the star of a room received in this show, with their senders and
// times, loaded each time the screen appears. A star without gifts gets an invitation to send
// one, whose tap closes the screen and has the room open its gift shop.
class GiftTrendsViewController : public MyListViewController,
                                 public lumora::UITableViewDataSource,
                                 public lumora::UITableViewDelegate {
public:
    static constexpr double kHeaderTop = 44;
    static constexpr double kHeaderHeight = 30;
    static constexpr const char* kInvitation = "主播还没收到礼物呢，送一个～～";

    explicit GiftTrendsViewController(std::string roomId) : roomid(std::move(roomId)) {}

    std::string roomid;
    std::vector<std::shared_ptr<GiftTrendsInfo>> m_dataList;
    std::shared_ptr<lumora::UITableView> m_tableView; // made with the first gifts
    std::shared_ptr<lumora::UILabel> m_invitation;    // made when a reply lists no gifts

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    void handleTapGestureRecongnizer();
    void startAsyncRequestData();

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<GiftTrendsViewController> self()
    {
        return std::static_pointer_cast<GiftTrendsViewController>(shared_from_this());
    }
    void buildHeader();
    void showList();
    void showInvitation();
};
