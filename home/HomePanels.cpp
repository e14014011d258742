/*
 * Creates ready-made views for the home screens and hands them back without adding them to a
 * parent. The caller places them, shows or hides them and wires the button; nothing is stored here
 * between calls. The no-network panel builds its two lines of text with the same label helper that
 * the other views can use.
 */
#include "home/HomePanels.h"

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "shell/ui/LoadingIndicator.h"

using namespace lumora;

namespace HomePanels {

std::shared_ptr<UILabel> label(const CGRect& frame, const std::string& text, CGFloat size, UIColor colour,
                               NSTextAlignment alignment)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

Panel noNetworkPanel(const CGRect& frame)
{
    auto panel = std::make_shared<UIView>(frame);
    panel->setBackgroundColor(UIColor::clearColor());
    // Starts hidden, so the caller can add it early and only has to show it when a connection is
    // missing.
    panel->setHidden(true);
    auto wifi = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/wifi.png"));
    wifi->setFrame(CGRectMake(120, 60, 86, 124));
    panel->addSubview(wifi);
    const UIColor grey = UIColor::rgb255(153, 153, 153);
    panel->addSubview(label(CGRectMake(20, 190, 280, 20), "网络不给力哦", 15, grey, NSTextAlignmentCenter));
    panel->addSubview(label(CGRectMake(20, 215, 280, 20), "请检查后重新连接", 15, grey, NSTextAlignmentCenter));
    auto button = std::make_shared<UIButton>(CGRectMake(120, 245, 80, 30));
    // The outer 5 points of each edge keep their size when the picture is stretched to 80 by 30,
    // so the button's corners aren't distorted.
    const UIEdgeInsets caps{5, 5, 5, 5};
    // A picture that can't be loaded is skipped before it is dereferenced; the button then still
    // has its title.
    for (auto [name, state] : {std::pair{"VARuz_ADA_Vavazu.bundle/lianjie_btn_normal.png", UIControlStateNormal},
                               std::pair{"VARuz_ADA_Vavazu.bundle/lianjie_btn_press.png", UIControlStateHighlighted}})
        if (auto image = UIImage::imageNamed(name))
            button->setBackgroundImage(image->resizableImageWithCapInsets(caps), state);
    button->setTitle("重新连接", UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel().setFont(UIFont::systemFontOfSize(14));
    panel->addSubview(button);
    // The button is returned beside the view so that the caller can attach its action without
    // searching the subviews.
    return {panel, button};
}

std::shared_ptr<UIView> loadingRow(const CGRect& frame)
{
    auto row = std::make_shared<UIView>(frame);
    row->setBackgroundColor(UIColor::clearColor());
    // Centres the 20-point spinner and text vertically: a row 60 high puts them at y 20.
    const CGFloat y = (frame.size.height - 20) / 2;
    auto indicator = LoadingIndicator::addTo(*row, CGRectMake(105, y, 20, 20), CGRectMake(130, y, 90, 20), kLoadingText,
                                             UIActivityIndicatorViewStyleGray);
    // Started here, so the row is complete as soon as it is added to a view.
    indicator.spinner->startAnimating();
    return row;
}

} // namespace HomePanels
