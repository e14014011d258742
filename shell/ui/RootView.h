#pragma once
#include "platform/ui/ProgressHUDDelegate.h"
#include "shell/ui/AivLoadingRow.h"
#include "shell/ui/TitleBar.h"

// The base of the screens built as plain views and swapped into the drawer's centre: a title
// bar, a content view under it and a loading row in the content view, visible and spinning
// until the subclass hides it.
class RootView : public lumora::UIView, public TitleBarOwner, public AivLoadingRow, public lumora::ProgressHUDDelegate {
public:
    explicit RootView(const lumora::CGRect& frame);

    // Subclasses put their content here.
    std::shared_ptr<lumora::UIView> m_subView;

    void bringAivLoadingViewToFront();
    // Hides the loading row, then shows the text over this view for 2.0 s; the delegate hears
    // when it has hidden.
    void showMessage(const std::string& text) { showMessage(text, 0); }
    void showMessage(const std::string& text, double yOffset) { showMessage(text, yOffset, {}); }
    void showMessage(const std::string& text, double yOffset, std::weak_ptr<lumora::ProgressHUDDelegate> delegate);
    // The back button's action: takes this view out of its superview.
    virtual void actionBack(lumora::UIButton* sender);
};
