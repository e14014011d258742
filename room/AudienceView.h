#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "platform/ui/UIView.h"
#include "room/AudiencePhotoDownloads.h"
#include "room/AudienceUnfoldView.h"
#include "room/AudienceViewDelegate.h"
#include "shell/ui/AivLoadingRow.h"
#include "shell/ui/UICustomTableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The room's audience page: the viewers the service lists, one per row with photo, name, level
// and admin mark. A row unfolds into a strip of actions for that viewer (profile, gift, chat,
// report, and for the room's admins kick out and ban), which travel to the delegate.
class AudienceView : public lumora::UIView,
                     public lumora::UITableViewDataSource,
                     public lumora::UITableViewDelegate,
                     public UICustomTableViewDelegate,
                     public AudienceUnfoldViewDelegate,
                     private AivLoadingRow {
public:
    static constexpr const char* kCellIdentifier = "CellTableIdentifier";
    static constexpr double kPhotoDelaySeconds = 0.3;
    static constexpr lumora::CGFloat kPhotoSide = 38;
    static constexpr int kPhotoRadius = 18;

    static std::shared_ptr<AudienceView> initWithFrame(const lumora::CGRect& frame,
                                                       std::weak_ptr<AudienceViewDelegate> delegate = {});
    using UIView::UIView; // use initWithFrame, which also builds the page
    ~AudienceView() override;

    void setDelegate(std::weak_ptr<AudienceViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Empties the rows and asks the service for the room's viewers again.
    void updateAudienceView(const std::string& roomId, const std::string& starId);
    void startAsyncRequestData(const std::string& roomId, const std::string& starId);
    // Closes an open row, empties the rows and drops this page's photo downloads.
    void clearTableView();
    void showMessage(const std::string& text);

    const std::vector<std::shared_ptr<AudienceInfo>>& arrAudience() const { return m_audience; }
    bool isAdmin() const { return m_isAdmin; }
    bool legal() const { return m_legal; }
    const std::shared_ptr<UICustomTableView>& m_tableView() const { return m_table; }
    const std::shared_ptr<lumora::UIView>& loadingView() const { return m_aivLoadingView; }

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewXForRowAtIndexPath(UICustomTableView* tableView,
                                                               const lumora::NSIndexPath& indexPath) override;

    void actionFile(int row) override;
    void actionSendGift(int row) override;
    void actionChat(int row) override;
    void actionKickout(int row) override;
    void actionBanspeak(int row) override;
    void actionWarn(int row) override;

private:
    void build();
    std::shared_ptr<AudienceView> self();
    void takeReply(const std::optional<std::string>& text, const std::optional<lumora::Error>& error);
    // Fetches the viewer's photo, if he is still listed when the fetch starts and when it lands.
    void startDownloadImage(const std::weak_ptr<AudienceInfo>& audience);
    void photoArrived(const std::shared_ptr<AudienceInfo>& audience, const std::shared_ptr<lumora::UIImage>& image);
    std::optional<int> rowOf(const AudienceInfo* audience) const;
    void passOn(int row, void (AudienceViewDelegate::*action)(const AudienceInfo&));

    std::weak_ptr<AudienceViewDelegate> m_delegate;
    std::vector<std::shared_ptr<AudienceInfo>> m_audience;
    bool m_isAdmin = false;
    bool m_legal = false;
    std::optional<int> m_unfoldedRow;
    unsigned m_request = 0; // the list request whose reply is awaited; older replies are dropped
    std::shared_ptr<UICustomTableView> m_table;
    AudiencePhotoDownloads m_downloads;
};
