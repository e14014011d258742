#include "room/LiveViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"

using namespace lumora;

LiveViewController::LiveViewController(StarInfo item) : m_curItem(std::move(item)) {}

void LiveViewController::viewDidLoad()
{
    LMBaseViewController::viewDidLoad();
    auto root = view();
    root->setFrame(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::blackColor());

    const CGFloat width = root->bounds().size.width;
    m_titleBar = TitleBar::make(width, CGRectMake((width - 200) * 0.5, 12, 200, 20), [this](UIButton*) { exitRoom(); });
    m_titleBar.titleLabel->setText(m_curItem.nickName.empty() ? m_curItem.starName : m_curItem.nickName);
    root->addSubview(m_titleBar.bar);
}

void LiveViewController::exitRoom()
{
    if (m_isExitRoom)
        return;
    m_isExitRoom = true;
    NotificationCenter::defaultCenter().postNotificationName(dismissWatermarkView);
    dismissViewControllerAnimated(true);
}
