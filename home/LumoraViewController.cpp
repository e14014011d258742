#include "home/LumoraViewController.h"

#include "shell/ui/GSIAlertVC.h"
#include "shell/ui/OTSBaseAlertVC.h"

#include "platform/foundation/UserDefaults.h"

using namespace lumora;

namespace {

constexpr const char* kLaunchCount = "launchCount";
constexpr int kSurveyLaunch = 3;

} // namespace

void LumoraViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("首页");
}

void LumoraViewController::viewDidAppear(bool animated)
{
    DrawerCenterViewController::viewDidAppear(animated);
    showSatisfactionView();
}

void LumoraViewController::showSatisfactionView()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    if (defaults.integerForKey(kLaunchCount) != kSurveyLaunch)
        return;
    // Both are let go at the end: the shown container is held by the main window until dismissed.
    auto alert = std::make_shared<OTSBaseAlertVC>();
    auto survey = std::make_shared<GSIAlertVC>();
    std::weak_ptr<OTSBaseAlertVC> shown = alert;
    survey->closeBlock = [shown] {
        if (auto container = shown.lock())
            container->dismiss(true);
    };
    survey->view()->setFrame(CGRectMake(0, 0, GSIAlertVC::kWidth, GSIAlertVC::kHeight));
    alert->setContentViewController(survey);
    alert->show();
    defaults.setInteger(kSurveyLaunch + 1, kLaunchCount);
    defaults.synchronize();
}
