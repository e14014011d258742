#pragma once
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "social/TargetButton.h"

#include <functional>
#include <memory>
#include <string>

class MessageBoardScreen;

// A row of a message board: the author's avatar and name, the entry's rich text, its time and
// a reply button that carries the reply's target id.
class LeaveMessageCell : public lumora::UITableViewCell {
public:
    // A picture of the row by base name ("fansframe", "message_timeicon").
    using Pictures = std::function<std::shared_ptr<lumora::UIImage>(const std::string& name)>;

    explicit LeaveMessageCell(const std::string& reuseIdentifier) : LeaveMessageCell(reuseIdentifier, bundleTopLevel(), "myinfo_line") {}

    std::shared_ptr<lumora::UIImageView> headimgbg;
    std::shared_ptr<lumora::UIImageView> headimg;
    std::shared_ptr<lumora::UILabel> username;
    std::shared_ptr<lumora::RichTextLabel> body;
    std::shared_ptr<lumora::UIImageView> timeimg;
    std::shared_ptr<lumora::UILabel> time;
    std::shared_ptr<TargetButton> actionbtn;
    std::shared_ptr<lumora::UIImageView> bottomline;

    // Fills the cell: the avatar from the URL (when given), the entry's text, the reply
    // button's target id and its action huifuAct on `target`.
    static std::shared_ptr<LeaveMessageCell> makeCellHeadUrl(const std::optional<std::string>& headUrl,
                                                             const std::string& message, const std::string& messageID,
                                                             const std::shared_ptr<MessageBoardScreen>& target,
                                                             const std::shared_ptr<LeaveMessageCell>& cell);

protected:
    LeaveMessageCell(const std::string& reuseIdentifier, const Pictures& pictures, const std::string& bottomLine);
    static Pictures bundleTopLevel();

private:
    std::weak_ptr<MessageBoardScreen> m_target;
};

// The row of another user's board: the same row, its pictures read from the resource bundle.
class LeaveMsgCell : public LeaveMessageCell {
public:
    explicit LeaveMsgCell(const std::string& reuseIdentifier);
};
