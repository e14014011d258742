/*
 * Lays out a title bar with a content view below it and puts the loading row inside the content
 * view. Subclass content added to that view later lies over the row until
 * bringAivLoadingViewToFront is called.
 */
#include "shell/ui/RootView.h"

#include "platform/ui/UIScreen.h"
#include "shell/ui/LMProgressHUD.h"

using namespace lumora;

RootView::RootView(const CGRect& frame) : UIView(frame)
{
    const UIColor paper = UIColor::rgb255(255, 249, 241);
    setBackgroundColor(paper);
    const CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
    // actionBack is virtual and looked up when the button is tapped, so a subclass's override
    // runs.
    adoptTitleBar(TitleBar::make(screenWidth, CGRectMake(60, 12, 200, 20),
                                 [this](UIButton* sender) { actionBack(sender); }));

    const CGFloat contentHeight = frame.size.height - TitleBar::kHeight;
    m_subView = std::make_shared<UIView>(CGRectMake(0, TitleBar::kHeight, screenWidth, contentHeight));
    m_subView->setBackgroundColor(paper);
    // Centres the 20-point row on the whole frame's height: 480 gives y = 230, counted from the
    // content view's top.
    const CGFloat y = (frame.size.height - 20) * 0.5;
    // Must run before the addSubview below, which needs the view it makes.
    buildAivLoadingRow(CGRectMake(0, 0, screenWidth, contentHeight), CGRectMake(105, y, 20, 20),
                       CGRectMake(130, y, 170, 20));
    m_subView->addSubview(m_aivLoadingView);

    addSubview(m_titleView);
    addSubview(m_subView);
}

void RootView::bringAivLoadingViewToFront()
{
    m_subView->bringSubviewToFront(m_aivLoadingView.get());
}

void RootView::showMessage(const std::string& text, double yOffset, std::weak_ptr<ProgressHUDDelegate> delegate)
{
    hideAivLoadingView();
    LMProgressHUD::showMessage(text, *this, yOffset, std::move(delegate));
}

void RootView::actionBack(UIButton*)
{
    removeFromSuperview();
}
