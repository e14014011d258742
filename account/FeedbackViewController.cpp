#include "account/FeedbackViewController.h"

void FeedbackViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("意见反馈");
}
