#pragma once
#include "account/RightPanelScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/ui/LoginRefresh.h"

#include <array>
#include <memory>

// The message settings: whether push notifications reach the client (read once, when the
// screen loads) and the way to the do-not-disturb setting, which needs a login.
class MsgSettingViewController : public RightPanelScreen, public LoginRefresh {
public:
    std::shared_ptr<lumora::UILabel> notiStatusLabel;
    std::shared_ptr<lumora::UIButton> disturbRow;

    void viewDidLoad() override;
    void disturbViewTapGesture(lumora::UIButton* sender);
};

// The do-not-disturb period: off, at night (midnight to 8) or all day, kept by the service.
// The tick moves only once the service has confirmed a change.
class DisturbSettingViewController : public RootViewController {
public:
    static constexpr const char* kTickImage = "VARuz_ADA_Vavazu.bundle/lumora_msgsetting_tickiconselected.png";

    std::array<std::shared_ptr<lumora::UIImageView>, 3> imgArray;
    std::array<std::shared_ptr<lumora::UIButton>, 3> optionRows;

    void viewDidLoad() override;
    // The back button dismisses the screen without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    void startAsynRequestSetting();
    void setDisturbSetting(int value);

private:
    void optionTapped(lumora::UIButton* sender);
    void tick(int value);
};

// The box both screens draw their rows in: background, border and corner of the settings.
std::shared_ptr<lumora::UIView> settingsBox(lumora::UIView& parent, lumora::CGFloat height);
