#pragma once
#include "shell/ui/RootViewController.h"

#include <memory>

// A settings sub-screen shown as the root drawer's right panel: opening sets the left panel to
// none and opens the right side as wide as the screen; the back button closes the right side,
// and once the screen has disappeared the left menu comes back (180 points wide) and the right
// panel is removed 0.2 s later, unless the screen was presented modally instead.
class RightPanelScreen : public RootViewController {
public:
    static void openAsRightPanel(const std::shared_ptr<RootViewController>& screen);

    void viewDidDisappear(bool animated) override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    // Gives the drawer its left menu back and removes the right panel.
    static void resetDrawerController();

protected:
    // Whether leaving resets the drawer: not after a modal presentation, nor while the screen
    // is only covered by one it presented (its back button returns to it).
    virtual bool resetsOnDisappear() const { return !isRemoveFromSuperview && !presentedViewController(); }
};
