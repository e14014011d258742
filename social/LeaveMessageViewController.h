#pragma once
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "social/MessageBoardScreen.h"

#include <memory>
#include <optional>
#include <string>

// The board of the user centre (slid in, kept by the registry until it closes) or a photo's
// comments opened by the gallery (presented). On the current user's own board or photo a left
// swipe on a row shows its delete button.
class LeaveMessageViewController : public MessageBoardScreen, public lumora::UIGestureRecognizerDelegate {
public:
    static constexpr double kDeleteButtonWidth = 67;
    static constexpr double kDeleteButtonHeight = 50;
    static constexpr double kSwipeSeconds = 0.2;
    static constexpr double kSlideOutSeconds = 0.3;

    std::shared_ptr<lumora::UIButton> deleteButton;
    // The row whose delete button is open.
    std::optional<lumora::NSIndexPath> editingIndexPath;

    // Told userCenterRefresh after an entry was sent to another user's board (not kept alive by it).
    void setUserCenterRefresh(std::weak_ptr<LoginRefresh> refresh) { m_userCenterRefresh = std::move(refresh); }
    // The screen that slid the board in; told setLeftViewController when the board has slid out.
    void freshData(std::weak_ptr<lumora::UIViewController> opener) { m_delegate = std::move(opener); }

    void viewDidLoad() override;
    void actionBack(lumora::UIButton* sender) override;
    void animationEventStop1(const std::string& animationID, bool finished, void* context);

    bool hvTableViewCanEditRowAtIndexPath(lumora::UITableView*, const lumora::NSIndexPath&) override { return false; }
    void hvTableViewCommitEditingStyle(lumora::UITableView* tableView, int editingStyle,
                                       const lumora::NSIndexPath& indexPath) override;

    void swiped(lumora::UISwipeGestureRecognizer* recognizer);
    void tapped(lumora::UITapGestureRecognizer* recognizer = nullptr);
    void setEditing(bool editing, const lumora::NSIndexPath& indexPath, lumora::UITableViewCell* cell);
    void deleteItem(lumora::UIButton* sender);
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(lumora::UIGestureRecognizer*,
                                                                           lumora::UIGestureRecognizer*) override
    {
        return true;
    }

protected:
    std::shared_ptr<lumora::UIImage> picture(const std::string& name) const override;
    std::shared_ptr<LeaveMessageCell> makeCell(const std::string& identifier) const override
    {
        return std::make_shared<LeaveMessageCell>(identifier);
    }
    std::shared_ptr<CommentComposer> makeComposer() override;
    bool takePage(const std::string& reply, int* count, bool fresh) override
    {
        return parseMessageJSONStringToArray(reply, &arrayMeg, count, fresh);
    }
    void didOpenReply() override { tapped(); }
    void tellSent() override;

private:
    std::shared_ptr<LeaveMessageViewController> me()
    {
        return std::static_pointer_cast<LeaveMessageViewController>(shared_from_this());
    }
    void deleteArrived(const std::string& entryId, const std::optional<std::string>& reply,
                       const std::optional<lumora::Error>& error);

    std::weak_ptr<LoginRefresh> m_userCenterRefresh;
    std::weak_ptr<lumora::UIViewController> m_delegate;
    std::shared_ptr<lumora::UISwipeGestureRecognizer> m_leftSwipe;
    std::shared_ptr<lumora::UISwipeGestureRecognizer> m_rightSwipe;
    std::shared_ptr<lumora::UITapGestureRecognizer> m_tap;
    std::shared_ptr<lumora::ProgressHUD> hud;
};
