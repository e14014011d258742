#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "room/ChatTargets.h"

#include <memory>
#include <string>
#include <vector>

// Told whom the user picked from the chat-target popup. Optional.
class NamePopupViewDelegate {
public:
    virtual ~NamePopupViewDelegate() = default;
    virtual void selectPrivateName(const std::string& name, int row) {}
};

// The small list over the bottom bar in which the user picks whom the next chat line goes to;
// a tap outside it closes it.
class NamePopupView : public lumora::UIView, public lumora::UITableViewDataSource, public lumora::UITableViewDelegate {
public:
    static constexpr lumora::CGFloat kRowHeight = 34;
    static constexpr const char* kUnnamed = "无昵称";

    // `frame` is the room view's; `barTop` the y of the bottom bar's top.
    static std::shared_ptr<NamePopupView> initWithFrame(const lumora::CGRect& frame, lumora::CGFloat barTop);
    using UIView::UIView; // use initWithFrame, which also builds the popup
    // Opens the popup over the room's view with the room's chat targets, or nothing (null) while
    // they are fewer than two: everyone and the star are always there.
    static std::shared_ptr<NamePopupView> showIn(lumora::UIView& roomView, lumora::CGFloat barTop,
                                                 const std::vector<ChatTarget>& targets,
                                                 std::weak_ptr<NamePopupViewDelegate> delegate);

    void updateData(const std::vector<ChatTarget>& targets, std::weak_ptr<NamePopupViewDelegate> delegate);
    const std::shared_ptr<lumora::UITableView>& getm_tableView() const { return m_tableView; }
    void actionHide(lumora::UIButton* sender = nullptr);

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

private:
    void build(lumora::CGFloat barTop);

    std::vector<std::string> m_names;
    std::weak_ptr<NamePopupViewDelegate> m_delegate;
    std::shared_ptr<lumora::UITableView> m_tableView;
};
