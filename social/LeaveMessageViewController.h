#pragma once
#include "account/LoginRefresh.h"
#include "social/OtherUserScreen.h"

#include <memory>
#include <string>

// A user's message board, slid in by the user centre.
class LeaveMessageViewController : public OtherUserScreen {
public:
    void setPreView(std::weak_ptr<lumora::UIViewController> preView) { m_preView = std::move(preView); }
    // Told userCenterRefresh after another user's board changed (not kept alive by it).
    void setUserCenterRefresh(std::weak_ptr<LoginRefresh> refresh) { m_userCenterRefresh = std::move(refresh); }
    // The screen that opened the board (not kept alive by it).
    void freshData(std::weak_ptr<lumora::UIViewController> opener) { m_opener = std::move(opener); }

    // The list shows the comments of one photo (opened from a gallery) instead of the board.
    void setIsPhotoComment(bool photoComment) { m_isPhotoComment = photoComment; }
    bool isPhotoComment() const { return m_isPhotoComment; }
    void setPhotoID(const std::string& photoId) { m_photoID = photoId; }
    const std::string& photoID() const { return m_photoID; }

    void viewDidLoad() override;

private:
    bool m_isPhotoComment = false;
    std::string m_photoID;
    std::weak_ptr<lumora::UIViewController> m_preView;
    std::weak_ptr<LoginRefresh> m_userCenterRefresh;
    std::weak_ptr<lumora::UIViewController> m_opener;
};
