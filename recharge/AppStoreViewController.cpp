/*
 * Builds the screen when its view loads, placing the title bar first and giving the panel the
 * height left under it; the bar's button leads back to actionBack, which dismisses the screen.
 */
#include "recharge/AppStoreViewController.h"

#include "platform/ui/UIScreen.h"
#include "recharge/RechargeLook.h"

using namespace lumora;

void AppStoreViewController::viewDidLoad()
{
    LMBaseViewController::viewDidLoad();
    auto root = view();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    root->setBackgroundColor(RechargeLook::kPageColour);
    // The title bar belongs to this controller, so a strong reference in its button's callback
    // could keep the controller alive for good; a press after it is gone does nothing.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    m_titleBar = TitleBar::make(width, CGRectMake(60, 12, 200, 20), [weakSelf](UIButton*) {
        if (auto self = std::static_pointer_cast<AppStoreViewController>(weakSelf.lock()))
            self->actionBack();
    });
    RechargeLook::dressTitleBar(*m_titleBar.bar, *m_titleBar.backBtn);
    m_titleBar.titleLabel->setText("苹果充值");
    root->addSubview(m_titleBar.bar);
    const CGFloat height = root->bounds().size.height;
    m_panel = PayByAppStore::initWithFrame(CGRectMake(0, TitleBar::kHeight, width, height - TitleBar::kHeight));
    m_panel->loginReloadData();
    root->addSubview(m_panel);
}

void AppStoreViewController::actionBack() { dismissViewControllerAnimated(false); }
