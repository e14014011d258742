#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDelegate.h"
#include "room/LumoraChatView.h"
#include "service/FansTopInfo.h"
#include "showroom/QivChatViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The show room's lower part: two tabs over two pages side by side, the room's chat page and the
// fans ranking of its star, fetched afresh each time its page is reached. The screen is told
// when the page changes. Main thread only.
// The table's delegate also hears the pages' scrolling.
class QivChatView : public lumora::UIView,
                    public lumora::UITableViewDataSource,
                    public lumora::UITableViewDelegate {
public:
    static constexpr lumora::CGFloat kTabHeight = 45;
    static constexpr lumora::CGFloat kBottomBarHeight = 44;
    static constexpr lumora::CGFloat kRowHeight = 67;
    static constexpr double kPointerSeconds = 0.3;
    static constexpr const char* kCellIdentifier = "cellIdentify";

    static std::shared_ptr<QivChatView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the area

    void setDelegate(std::weak_ptr<QivChatViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The star whose fans are ranked.
    void updateStartId(const std::string& startId) { startID = startId; }
    void loadQivWebRequest() { _chatView->loadQivWebRequest(); }
    void loadChatMessage(const std::string& message) { _chatView->loadChatMsg(message); }
    void showMessage(const std::string& text);

    int curPageNumber() const { return _curPageNumber; }
    const std::vector<FansTopInfo>& fansList() const { return _fansList; }
    const std::shared_ptr<LumoraChatView>& chatView() const { return _chatView; }
    const std::shared_ptr<lumora::UIScrollView>& containerView() const { return _containerView; }
    const std::shared_ptr<lumora::UITableView>& rankTableView() const { return _rankTableView; }
    const std::shared_ptr<lumora::UIButton>& chatBtn() const { return _chatBtn; }
    const std::shared_ptr<lumora::UIButton>& fansRankBtn() const { return _fansRankBtn; }
    const std::shared_ptr<lumora::UIImageView>& triangleView() const { return _triangleView; }

    void actionChat();
    void actionFansRank();
    void startAsyncRequestData(const std::string& userId);

    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    int tableViewNumberOfRowsInSection(lumora::UITableView*, int) override { return int(_fansList.size()); }
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView*, const lumora::NSIndexPath&) override
    {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<QivChatView> self();
    void build();
    void switchToLeftView();
    void switchToRightView();
    void movePointer(const lumora::UIButton& tab, std::function<void()> done);
    void applyRanking(unsigned request, const std::optional<std::string>& text, const std::optional<lumora::Error>& error);

    std::weak_ptr<QivChatViewDelegate> m_delegate;
    std::vector<FansTopInfo> _fansList;
    int _curPageNumber = 0;
    std::optional<std::string> startID;
    std::shared_ptr<lumora::UIView> _tabView;
    std::shared_ptr<lumora::UIButton> _chatBtn;
    std::shared_ptr<lumora::UIButton> _fansRankBtn;
    std::shared_ptr<lumora::UIScrollView> _containerView;
    std::shared_ptr<LumoraChatView> _chatView;
    std::shared_ptr<lumora::UITableView> _rankTableView;
    std::shared_ptr<lumora::UIImageView> _triangleView;
    // The ranking request whose answer counts; answers to earlier ones are dropped.
    unsigned m_rankingRequest = 0;
};
