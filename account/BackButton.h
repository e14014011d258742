/*
 * Gives a screen's back button its frame and its normal and pressed pictures; a screen without the
 * button is left unchanged, so the button has to exist before the call.
 */
#pragma once
#include "shell/ui/RootViewController.h"

// The title bar's back arrow of the account screens, at (9, 0), 37 × 44.
inline void showBackArrow(RootViewController& screen)
{
    if (!screen.backBtn)
        return;
    screen.backBtn->setFrame(lumora::CGRectMake(9, 0, 37, 44));
    screen.backBtn->setImage(lumora::UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/backbtnn.png"), lumora::UIControlStateNormal);
    screen.backBtn->setImage(lumora::UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/backbtnp.png"),
                             lumora::UIControlStateHighlighted);
}
