/*
 * Builds the title bar as a bundle of shared pointers, which an owner then copies into its own
 * members with adoptTitleBar. The owner's text and visibility methods work on those copies and do
 * nothing before the adoption.
 */
#include "shell/ui/TitleBar.h"

#include "platform/ui/UIImageView.h"

using namespace lumora;

TitleBar TitleBar::make(CGFloat width, const CGRect& titleFrame, std::function<void(UIButton*)> onBack)
{
    TitleBar t;
    t.bar = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeight));
    t.bar->setBackgroundColor(UIColor::rgb255(38, 38, 38));

    auto background = std::make_shared<UIImageView>(CGRectMake(0, 0, width, kHeight));
    // The 3-point caps at the left and right keep their width while the middle stretches to the
    // bar's. Without the image the plain dark colour shows.
    if (auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/navtopbg.png"))
        background->setImage(image->resizableImageWithCapInsets(UIEdgeInsets{0, 3, 0, 3}));
    // Added first, so that the title and the button lie above it.
    t.bar->addSubview(background);

    t.titleLabel = std::make_shared<UILabel>(titleFrame);
    t.titleLabel->setTextColor(UIColor::whiteColor());
    t.titleLabel->setFont(UIFont::systemFontOfSize(18));
    t.titleLabel->setBackgroundColor(UIColor::clearColor());
    t.titleLabel->setTextAlignment(NSTextAlignmentCenter);
    t.bar->addSubview(t.titleLabel);

    t.backBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    t.backBtn->setFrame(CGRectMake(9, 0, 37, 44));
    t.backBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/backbtnn.png"), UIControlStateNormal);
    t.backBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/backbtnp.png"), UIControlStateHighlighted);
    // The action is handed on in the result because its holder must keep it as long as the button
    // is in use.
    t.backAction = std::make_shared<BackAction>(std::move(onBack));
    t.backBtn->addTarget(t.backAction, &BackAction::send, UIControlEventTouchUpInside);
    t.bar->addSubview(t.backBtn);
    return t;
}

void TitleBarOwner::setTitleBarText(const std::string& text)
{
    if (m_titleLabel)
        m_titleLabel->setText(text);
}

void TitleBarOwner::hideTitleView()
{
    if (m_titleView)
        m_titleView->setHidden(true);
}

void TitleBarOwner::showTitleView()
{
    if (m_titleView)
        m_titleView->setHidden(false);
}

// Shares the parts, so they outlive the caller's TitleBar. It does not put the bar on screen: the
// caller adds m_titleView to its view.
void TitleBarOwner::adoptTitleBar(const TitleBar& bar)
{
    m_titleView = bar.bar;
    m_titleLabel = bar.titleLabel;
    backBtn = bar.backBtn;
    m_backAction = bar.backAction;
}
