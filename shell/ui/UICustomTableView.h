#pragma once
#include "platform/ui/CAAnimation.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "shell/ui/CustomCoverView.h"

#include <functional>
#include <optional>

class UICustomTableView;

class UICustomTableViewDelegate {
public:
    virtual ~UICustomTableViewDelegate() = default;
    // The x of the folder's notch for the row; unanswered, 40.
    virtual std::optional<lumora::CGFloat> tableViewXForRowAtIndexPath(UICustomTableView* tableView,
                                                                       const lumora::NSIndexPath& indexPath)
    {
        return std::nullopt;
    }
};

// A table that opens a folder under a row: the visible table is cut into two pictures at the
// row's bottom edge, they slide apart over 0.4 s and the caller's content shows in the gap; a tap
// on either picture slides them back and removes the content.
class UICustomTableView : public lumora::UITableView, public lumora::CAAnimationDelegate {
public:
    static constexpr double kFoldDuration = 0.4;
    // Told the content view, the duration and the pace when the folder starts moving.
    using MoveBlock = std::function<void(std::shared_ptr<lumora::UIView> content, double duration,
                                         std::shared_ptr<lumora::CAMediaTimingFunction> timing)>;

    using UITableView::UITableView;

    std::shared_ptr<lumora::UIView> subClassContentView;
    std::weak_ptr<UICustomTableViewDelegate> folderDelegate;
    std::shared_ptr<CustomCoverView> top;
    std::shared_ptr<CustomCoverView> bottom;
    lumora::CGPoint oldTopPoint;
    lumora::CGPoint oldBottomPoint;
    lumora::CGPoint oldContentOffset;
    // A close is under way: further closes are ignored.
    bool closing = false;
    lumora::CGFloat offsetY = 0;
    MoveBlock openBlock;
    MoveBlock closeBlock;
    // Runs once when the folder has closed.
    std::function<void()> completionBlock;

    void openFolderAtIndexPath(const lumora::NSIndexPath& indexPath, std::shared_ptr<lumora::UIView> contentView,
                               MoveBlock openBlock, MoveBlock closeBlock, std::function<void()> completionBlock);
    void tapGestureAction(lumora::UITapGestureRecognizer* recognizer);
    void closeFolder() { performClose(nullptr); }
    void performClose(lumora::UIControl* sender);
    // The end of a close animation takes the folder away.
    void animationDidStop(lumora::CAAnimation* animation, bool finished) override;

private:
    std::shared_ptr<CustomCoverView> buttonForRect(const lumora::CGRect& rect,
                                                   const std::shared_ptr<lumora::UIImage>& screen,
                                                   lumora::CGPoint position, bool isTop);
    void folderDidClose();
};
