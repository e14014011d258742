/*
 * Builds a fixed-size star card and reports taps on it. The owner fills in the photo, level icon
 * and texts through the public fields, sets the tag and gives the card a parent. A tap on the
 * button then hands that tag to the parent.
 */
#include "home/StarSearchCell.h"

#include "home/HomePanels.h"

#include "platform/ui/UIButton.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/CroppedPhoto.h"

using namespace lumora;

StarSearchCell::StarSearchCell(Key) : UITableViewCell(UITableViewCellStyleDefault, "")
{
    setFrame(CGRectMake(0, 0, kWidth, kHeight));
    setBackgroundColor(UIColor::clearColor());
}

std::shared_ptr<StarSearchCell> StarSearchCell::make()
{
    // The card is the button's target and must already be held by a shared pointer, so the views
    // are built here and not in the constructor. The private `Key` keeps other code from
    // constructing a card directly.
    auto card = std::make_shared<StarSearchCell>(Key{});
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, kWidth, kHeight));
    button->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/searchstarbtnn.png"), UIControlStateNormal);
    button->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/searchstarbtnp.png"),
                               UIControlStateHighlighted);
    button->addTarget(card, &StarSearchCell::actionTapped, UIControlEventTouchUpInside);
    card->contentView().addSubview(button);
    card->imgView = std::make_shared<UIImageView>(CGRectMake(5, 8, 46, 46));
    // Shown until the owner sets the star's own photo.
    card->imgView->setImage(BundleImage::starSilhouette());
    card->imgView->setUserInteractionEnabled(false);
    CroppedPhoto::fillAndCrop(*card->imgView);
    card->starLevelImgView = std::make_shared<UIImageView>(CGRectMake(56, 16, 12, 12));
    card->starNickLabel = HomePanels::label(CGRectMake(73, 16, 68, 12), "", 12, UIColor::rgb255(170, 207, 83),
                                            NSTextAlignmentLeft);
    card->roomIdLabel = HomePanels::label(CGRectMake(56, 38, 94, 12), "", 10, UIColor::rgb255(162, 162, 162),
                                          NSTextAlignmentLeft);
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             card->imgView, card->starLevelImgView, card->starNickLabel, card->roomIdLabel}) {
        // These views lie above the button, which was added first; with interaction off, touches
        // pass through them to it.
        view->setUserInteractionEnabled(false);
        card->contentView().addSubview(view);
    }
    return card;
}

void StarSearchCell::actionTapped(UIButton*)
{
    // The parent is held weakly: once it is gone, a tap does nothing.
    if (auto parent = m_parentView.lock())
        parent->tapped(tag());
}
