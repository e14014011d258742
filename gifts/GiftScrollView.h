#pragma once
#include "gifts/GiftScrollViewDelegate.h"
#include "gifts/GiftTileCell.h"
#include "gifts/MyGiftInfo.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "service/PaidSend.h"
#include "shell/ui/LoginRefresh.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posted (no object) when a send ends without closing the panel, which enables its send
// button again.
inline constexpr const char* kShowGiftBtn = "showGiftBtn";

// The upper part of the room's gift panel: a pager of two pages. Page 0 is the gift shop, the
// room's catalogue three tiles a row with a column of category buttons that follows the grid;
// page 1 the user's storage, four tiles a row. It loads the catalogue once per room visit and
// the storage once per panel and again whenever something is heard of a send from it (its answer,
// or news told later, whichever panel sent it), and sends the gift picked on the page shown.
// Main thread only.
class GiftScrollView : public lumora::UIScrollView,
                       public lumora::UITableViewDataSource,
                       public lumora::UITableViewDelegate,
                       public lumora::UIAlertViewDelegate,
                       public LoginRefresh {
public:
    static constexpr double kRowHeight = 81;
    static constexpr double kCategoryWidth = 62;
    static constexpr int kCategoryTagBase = 1000;
    static constexpr const char* kEventName = "liveroom_gift";
    // What 赠送 says when no gift of the page shown is picked.
    static constexpr const char* kPickFirst = "请先选择礼物";
    // What an empty 仓库 page says when it could not be read; a tap on it reads again.
    static constexpr const char* kStorageUnread = "无法读取仓库，点击重试";

    // initWithFrame:delegate:
    static std::shared_ptr<GiftScrollView> initWithFrame(const lumora::CGRect& frame,
                                                         std::weak_ptr<GiftScrollViewDelegate> delegate);
    using UIScrollView::UIScrollView; // use initWithFrame, which also builds both pages

    // Keeps the room; builds the category buttons when the catalogue is the room's, else asks
    // for it; then refreshes the user's record.
    void updateData(const std::string& roomId);
    // The special type of the gift picked on the page shown; -1 when none is picked.
    int getGiftItemSpecialType() const;
    void resetScrollViewOffset(double x);
    // Sends the gift picked on the page shown: `count` of it to `receiver` in `roomId`.
    void sendGift(int count, const std::optional<std::string>& receiver, const std::string& roomId);

    void selectGiftByIndex(int index);
    void selectMyGiftByIndex(int index);
    void actionCategory(lumora::UIButton* sender);
    void actionLogin();
    void actionRetryStorage();

    void loginReloadData() override;
    void loginBackAction() override;

    int curPageIndex() const { return m_curPageIndex; }
    int curSelGiftIndex() const { return m_curSelGiftIndex; }
    int curSelMyGiftIndex() const { return m_curSelMyGiftIndex; }
    int curSelCategoryIndex() const { return m_curSelCategoryIndex; }
    const std::vector<std::shared_ptr<MyGiftInfo>>& arrMyGift() const { return m_arrMyGift; }
    float sendGiftTotalPrice() const { return m_sendGiftTotalPrice; }
    lumora::UITableView& leftTableView() const { return *m_leftTableView; }
    lumora::UITableView& rightTableView() const { return *m_rightTableView; }
    lumora::UIScrollView& categoryColumn() const { return *m_scrollView; }
    lumora::UIView& submittingView() const { return *m_aivLoadingView; }

    // Table and scroll callbacks.
    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void scrollViewWillBeginDragging(lumora::UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(lumora::UIScrollView* scrollView) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

private:
    std::shared_ptr<GiftScrollView> self();
    std::shared_ptr<GiftScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void build();
    void addCategoryBtnInScrollView();
    void styleCategoryButton(int position, bool highlighted);
    void highlightCategory(int position);
    void followGrid();
    void fillCatalogueTile(GiftCell& tile, int index);
    void fillStorageTile(MyGiftCell& tile, int index);
    void showStorageNotice(const char* text, bool withLoginButton);
    void showMessage(const std::string& text);
    // 赠送 found no gift picked on the page shown.
    void nothingPicked();
    void pageChanged(int page);
    // Moves the picked look of a grid to `index` and tells the delegate when `page` is shown.
    void pick(lumora::UITableView& table, int columns, int& current, int index, int page);

    void startAsyncRequestGiftList();
    // Reads 仓库 into the grid; a `quiet` read fails without a message, where the one that asked
    // for it already says something.
    void startAsyncRequestGetStorageList(bool quiet = false);
    // 仓库 could not be read: `told`, if any, is shown.
    void storageUnread(const std::optional<std::string>& told);
    void startAsyncRequestUserInfo();
    void startAsyncRequestSendMallGift(int giftId, int count, const std::optional<std::string>& receiver,
                                       const std::string& roomId, int categoryId);
    void startAsyncRequestSendStorageGift(int giftId, int count, const std::optional<std::string>& receiver,
                                          const std::string& roomId, int categoryId);
    void startAsyncRequestLuckyBox(const std::string& roomId);
    // No send leaves while a paid one is out: the panel names the send it waits for.
    void waitForSendOut();
    // A catalogue gift the service answered or refused, or that never left.
    void mallGiftAnswered(const std::optional<std::string>& text, const std::optional<lumora::Error>& error,
                          const std::string& roomId, int categoryId);
    // What the evidence told of a send whose answer was lost; `settled` hears whether it was taken.
    void giftSettled(const PaidSend::Update& update, const std::function<void(bool taken)>& settled);
    // A gift from 仓库 the service answered or refused, or that never left.
    void storageGiftAnswered(const std::optional<std::string>& text, const std::optional<lumora::Error>& error,
                             const std::string& roomId, int categoryId);
    // 仓库 as the service holds it: read again where it shows. The grid keeps what it shows until a
    // read brings something else, so that a read that fails leaves it as usable as it was.
    void reloadStorage();
    // After 仓库 was read again: the pick moves with the gift picked, or is none once it is gone.
    void followPick();
    // A catalogue gift the service took: counted, the storage to load again, then sendSucceeded.
    void mallGiftSent(const std::string& roomId, int categoryId);
    // After a successful send: the lucky box of a lucky-box gift, then the panel closes.
    void sendSucceeded(const std::string& roomId, int categoryId);
    // "您的星币不足，请先充值", whose "马上充值" asks the delegate to recharge.
    void showLowBalanceAlert();

    std::weak_ptr<GiftScrollViewDelegate> m_delegate;
    std::shared_ptr<lumora::UITableView> m_leftTableView;
    std::shared_ptr<lumora::UIScrollView> m_scrollView;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_firstAivLoading;
    std::shared_ptr<lumora::UITableView> m_rightTableView;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_secondAivLoading;
    std::shared_ptr<lumora::UIView> m_aivLoadingView;
    std::shared_ptr<lumora::UILabel> m_notifyMsgLabel;
    std::shared_ptr<lumora::UIButton> m_loginBtn;
    std::shared_ptr<lumora::UIButton> m_storageRetryBtn;
    std::vector<std::shared_ptr<lumora::UIButton>> m_categoryButtons;
    int m_curPageIndex = 0;
    int m_curSelGiftIndex = 0;
    int m_curSelMyGiftIndex = 0;
    int m_curSelCategoryIndex = 0;
    bool m_isDragging = false;
    bool m_isLoadingGift = false;
    bool m_isLoadingMyGift = false;
    uint64_t m_storageRead = 0; // the read of 仓库 whose answer is shown: an older one out is dropped
    std::optional<int32_t> m_pickedMyGift; // the item picked when 仓库 was read again, which the pick follows
    bool m_storageStale = false; // the grid may be behind the service's 仓库: read again when next shown
    std::vector<std::shared_ptr<MyGiftInfo>> m_arrMyGift;
    std::string m_roomId;
    float m_sendGiftTotalPrice = 0;
};
