#include "gifts/GiftTrendsViewController.h"

#include "platform/ui/UILabel.h"

using namespace lumora;

void GiftTrendsViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("本场礼物动态");
    const CGSize size = view()->bounds().size;
    auto empty = std::make_shared<UILabel>(CGRectMake(0, TitleBar::kHeight + 20, size.width, 20));
    empty->setTextAlignment(NSTextAlignmentCenter);
    empty->setFont(UIFont::systemFontOfSize(14));
    empty->setTextColor(UIColor::grayColor());
    empty->setBackgroundColor(UIColor::clearColor());
    empty->setText("主播还没收到礼物呢，送一个～～");
    view()->addSubview(empty);
}
