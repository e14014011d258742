/*
 * Builds the frame of a titled screen in viewDidLoad: the title bar first, then a hidden loading
 * row that fills the space below it. The instance methods work on those views, so they have an
 * effect only once viewDidLoad has run. The two image helpers are static and use nothing of the
 * screen.
 */
#include "shell/ui/RootViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "shell/ui/LMProgressHUD.h"

#include <algorithm>

using namespace lumora;

void RootViewController::viewDidLoad()
{
    LMBaseViewController::viewDidLoad();
    // The action goes through the virtual leftDrawerButtonPress, so a subclass's override runs
    // without a new target being set.
    auto bar = TitleBar::make(UIScreen::mainScreen().bounds().size.width, CGRectMake(60, 12, 200, 20),
                              [this](UIButton* sender) { leftDrawerButtonPress(sender); });
    adoptTitleBar(bar);
    view()->addSubview(m_titleView);

    const CGRect bounds = view()->bounds();
    const CGFloat rowHeight = bounds.size.height - TitleBar::kHeight;
    // Centres the 20-point items within the row, not the view: a view 460 high gives a row of 416
    // and y = 198.
    const CGFloat y = (rowHeight - 20) * 0.5;
    buildAivLoadingRow(CGRectMake(bounds.origin.x, bounds.origin.y + TitleBar::kHeight, bounds.size.width, rowHeight),
                       CGRectMake(105, y, 20, 20), CGRectMake(130, y, 130, 20));
    view()->addSubview(m_aivLoadingView);
    m_aivLoadingView->setHidden(true);
}

void RootViewController::setNavLeftMenuImg()
{
    // There is no button until viewDidLoad has adopted the title bar.
    if (!backBtn)
        return;
    backBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/navleftmenubtnn.png"), UIControlStateNormal);
    backBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/navleftmenubtnp.png"), UIControlStateHighlighted);
}

void RootViewController::bringAivLoadingViewToFront()
{
    view()->bringSubviewToFront(m_aivLoadingView.get());
}

void RootViewController::showMessage(const std::string& text, double yOffset)
{
    hideAivLoadingView();
    LMProgressHUD::showMessage(text, *view(), yOffset, {});
}

void RootViewController::leftDrawerButtonPress(UIButton*)
{
    if (auto v = viewIfLoaded())
        v->removeFromSuperview();
}

void RootViewController::setRichOrStarImage(UIImageView& imageView, int level, const std::string& type)
{
    if (level < 0) {
        imageView.setImage(nullptr);
        return;
    }
    // The cap comes before the name is built, because the level is part of the file name: "rich"
    // at 40 loads lumora_rich_32. Other types are not capped.
    if (type == "rich")
        level = std::min(level, 32);
    else if (type == "star")
        level = std::min(level, 35);
    const std::string name = "VARuz_ADA_Vavazu.bundle/lumora" + type + "/lumora_" + type + "_" + std::to_string(level);
    const auto path = Bundle::pathForResource(name, "png");
    auto image = path ? UIImage::imageWithContentsOfFile(path->string()) : nullptr;
    imageView.setImage(image);
    // Only a wide image changes the frame, to 22 by 9 at the same origin; nothing here restores
    // the old size when a narrower icon follows.
    if (image && image->size().width > 60.0) {
        const CGPoint origin = imageView.frame().origin;
        imageView.setFrame(CGRectMake(origin.x, origin.y, 22, 9));
    }
}

void RootViewController::setImgWith(UIImageView& imageView, const std::string& url)
{
    UIImageViewWebCache::setImageWithURL(imageView, url);
}
