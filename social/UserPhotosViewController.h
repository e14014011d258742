#pragma once
#include "social/OtherUserScreen.h"

// Another user's album, presented over that user's page.
class UserPhotosViewController : public OtherUserScreen {
public:
    void viewDidLoad() override;
    // Dismisses the album, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
};
