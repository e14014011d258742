#pragma once
#include "gifts/GiftRecvInfo.h"
#include "shell/ui/UniversalListViewController.h"

#include <memory>
#include <string>
#include <vector>

// The new-user missions: the tasks the service offers for a coin award, each with its state.
// A tap on an unfinished mission that the client can help with opens the screen where the user
// does it. Kept by the screen registry and presented modally.
class RecvGiftViewController : public UniversalListViewController {
public:
    static constexpr double kBandHeight = 33;
    // Missions of this id are never shown.
    static constexpr int kHiddenMission = 12;

    std::vector<std::shared_ptr<GiftRecvInfo>> arrGift;

    // The registry key of the screen a tap on an unfinished mission opens, or "" for none.
    static std::string screenKeyOf(int giftId);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void startAsyncRequestData(bool fresh) override;
    void actionClose();
    // The receive button of a row: only logged.
    void actionOpt(int row);

    int numberOfSectionsInTableView(lumora::UITableView* tableView) override { return 1; }
    int hvTableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                      const lumora::NSIndexPath& indexPath) override;
    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(
        lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<RecvGiftViewController> self()
    {
        return std::static_pointer_cast<RecvGiftViewController>(shared_from_this());
    }
    void buildBand();
};
