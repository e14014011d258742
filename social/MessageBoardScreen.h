#pragma once
#include "platform/foundation/Error.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/UniversalListViewController.h"
#include "social/CommentComposer.h"
#include "social/LeaveMessageCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// A list screen of one user's board messages or of one photo's comments, 15 a page, each a
// rich-text row with a reply button; a comment button opens a composer for a new entry.
// LeaveMessageViewController and LeaveMsgViewController are its two faces.
class MessageBoardScreen : public UniversalListViewController, public LoginRefresh {
public:
    static constexpr int kPageSize = 15;

    bool isPhotoComment = false;
    std::string photoID;
    std::string userID;
    bool isOther = false;
    // A comment was added while the screen was open.
    bool NeedRefreshPhotoComment = false;
    // The entries in server order, each as the service sent it.
    std::vector<nlohmann::json> arrayMeg;
    std::shared_ptr<TargetButton> commentButton;

    void setIsPhotoComment(bool photoComment) { isPhotoComment = photoComment; }
    void setPhotoID(const std::string& id) { photoID = id; }
    void setUserID(const std::string& id) { userID = id; }
    void setIsOther(bool other) { isOther = other; }
    // The screen that opened this one (not kept alive by it): told refreshPhotoComment on close
    // after a comment was added, when it answers it.
    void setPreView(std::weak_ptr<lumora::UIViewController> preView) { m_preView = std::move(preView); }
    // The next page the list asks for.
    int page() const { return paging.page(); }

    void viewDidLoad() override;
    void startAsyncRequestData(bool fresh) override;
    void comment(lumora::UIButton* sender);
    void huifuAct(lumora::UIButton* sender);
    // A composer sent an entry: page 1 again.
    void messageReloadData() override;

    int hvTableViewNumberOfRowsInSection(lumora::UITableView*, int) override { return static_cast<int>(arrayMeg.size()); }
    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                      const lumora::NSIndexPath& indexPath) override;
    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                             const lumora::NSIndexPath& indexPath) override;

protected:
    virtual std::string boardTitle() const;
    virtual bool hasCommentButton() const { return true; }
    virtual std::shared_ptr<lumora::UIImage> picture(const std::string& name) const = 0;
    virtual std::shared_ptr<LeaveMessageCell> makeCell(const std::string& identifier) const = 0;
    // A new composer whose call-back target is this screen.
    virtual std::shared_ptr<CommentComposer> makeComposer() = 0;
    // Takes a page of the reply into arrayMeg: false when the reply is no page.
    virtual bool takePage(const std::string& reply, int* count, bool fresh) = 0;
    // After a composer was shown for a reply.
    virtual void didOpenReply() {}
    // After a sent entry made the list load again.
    virtual void tellSent() {}

    std::shared_ptr<MessageBoardScreen> self()
    {
        return std::static_pointer_cast<MessageBoardScreen>(shared_from_this());
    }
    void tell(const std::string& text);
    // Tells the opener refreshPhotoComment when a comment was added.
    void tellOpenerOfComments();

    std::weak_ptr<lumora::UIViewController> m_preView;

private:
    void openComposer(lumora::UIButton* sender, bool reply);
    void pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                     const std::optional<lumora::Error>& error);
};
