#pragma once
#include "platform/ui/ProgressHUDDelegate.h"
#include "platform/ui/UIImageView.h"
#include "shell/ui/AivLoadingRow.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/TitleBar.h"

// The base of the titled screens: a 44-point title bar with a back button, a loading row under
// it (hidden until asked for) and short messages.
class RootViewController : public LMBaseViewController, public TitleBarOwner, public AivLoadingRow, public lumora::ProgressHUDDelegate {
public:
    // Set by whoever presents the screen modally; subclasses' back actions read it.
    bool isRemoveFromSuperview = false;

    void viewDidLoad() override;
    // The back button shows the drawer-menu images; its action stays the same.
    void setNavLeftMenuImg();
    void bringAivLoadingViewToFront();
    // Hides the loading row, then shows the text for 2.0 s.
    void showMessage(const std::string& text, double yOffset);
    void showMessage(const std::string& text) { showMessage(text, 0); }
    // The back button's action: takes the screen's view out of its superview.
    virtual void leftDrawerButtonPress(lumora::UIButton* sender);
    // Shows the icon of a rich or star level (capped at 32 and 35); a negative level clears it.
    static void setRichOrStarImage(lumora::UIImageView& imageView, int level, const std::string& type);
    // Starts loading the image of `url` into the image view, without a placeholder.
    static void setImgWith(lumora::UIImageView& imageView, const std::string& url);
};
