#pragma once
#include "social/OtherUserScreen.h"

#include <memory>
#include <string>

// Another user's message board, presented over that user's page.
class LeaveMsgViewController : public OtherUserScreen {
public:
    // The page that opened the board (not kept alive by it).
    void setPreView(std::weak_ptr<lumora::UIViewController> preView) { m_preView = std::move(preView); }

    void viewDidLoad() override;
    // Dismisses the board, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    std::weak_ptr<lumora::UIViewController> m_preView;
};
