#pragma once
#include "social/OtherUserScreen.h"

#include <memory>
#include <string>

// Another user's message board, presented over that user's page.
class LeaveMsgViewController : public OtherUserScreen {
public:
    // The page that opened the board (not kept alive by it).
    void setPreView(std::weak_ptr<lumora::UIViewController> preView) { m_preView = std::move(preView); }

    // The list shows the comments of one photo (opened from a gallery) instead of the board.
    void setIsPhotoComment(bool photoComment) { m_isPhotoComment = photoComment; }
    bool isPhotoComment() const { return m_isPhotoComment; }
    void setPhotoID(const std::string& photoId) { m_photoID = photoId; }
    const std::string& photoID() const { return m_photoID; }

    void viewDidLoad() override;
    // Dismisses the board, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    bool m_isPhotoComment = false;
    std::string m_photoID;
    std::weak_ptr<lumora::UIViewController> m_preView;
};
