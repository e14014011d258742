#pragma once
#include "social/MessageBoardScreen.h"

#include <memory>
#include <string>

// Another user's board, presented over that user's page, or the comments of a photo of the
// other-user gallery: the rows of the own board without deleting, and a first page that
// comes back empty keeps the rows shown.
class LeaveMsgViewController : public MessageBoardScreen {
public:
    // Dismisses the screen, animated; then tells the opener of an added comment.
    void actionBack(lumora::UIButton* sender) override;

protected:
    bool hasCommentButton() const override { return isPhotoComment || isOther; }
    std::shared_ptr<lumora::UIImage> picture(const std::string& name) const override;
    std::shared_ptr<LeaveMessageCell> makeCell(const std::string& identifier) const override
    {
        return std::make_shared<LeaveMsgCell>(identifier);
    }
    std::shared_ptr<CommentComposer> makeComposer() override;
    bool takePage(const std::string& reply, int* count, bool fresh) override;
};
