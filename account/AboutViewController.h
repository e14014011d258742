#pragma once
#include "account/RightPanelScreen.h"
#include "platform/ui/UILabel.h"

// The application's version, in the drawer's right panel.
class AboutViewController : public RightPanelScreen {
public:
    std::shared_ptr<lumora::UILabel> versionLabel;
    std::shared_ptr<lumora::UIView> rightView;

    void viewDidLoad() override;

protected:
    bool resetsOnDisappear() const override { return true; }
};
