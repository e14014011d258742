/*
 * Fills the right-panel page when its view loads: a centred version line and, below it, an empty
 * container view whose vertical place depends on the device.
 */
#include "account/AboutViewController.h"

#include "platform/foundation/Bundle.h"
#include "shell/ui/DeviceInfo.h"

using namespace lumora;

void AboutViewController::viewDidLoad()
{
    RightPanelScreen::viewDidLoad();
    setTitleBarText("关于");
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    const CGFloat width = view()->bounds().size.width;
    versionLabel = std::make_shared<UILabel>(CGRectMake(0, 160, width, 24));
    versionLabel->setTextAlignment(NSTextAlignmentCenter);
    versionLabel->setTextColor(UIColor::rgb255(96, 96, 96));
    versionLabel->setText("V" + Bundle::shortVersionString() + "版本");
    view()->addSubview(versionLabel);
    rightView = std::make_shared<UIView>(CGRectMake(0, 360, width, 100));
    // Here the container starts 88 points lower, at 448 instead of 360; its height of 100 is read
    // back from the frame just set.
    if (DeviceInfo::isIphone5Device())
        rightView->setFrame(CGRectMake(0, 448, width, rightView->frame().size.height));
    view()->addSubview(rightView);
}
