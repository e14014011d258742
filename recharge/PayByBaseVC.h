#pragma once
#include "platform/ui/UILabel.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/TitleBar.h"

#include <memory>
#include <string>

// The frame of the recharge pages that hand the payment to an outside service: a dark title bar
// with a back button and a title, and the header with the account name and the coin balance.
class PayByBaseVC : public LMBaseViewController {
public:
    static constexpr int kTitleLabelTag = 567;

    ~PayByBaseVC() override;

    void viewDidLoad() override;
    // Closes the page (modal dismissal without animation).
    virtual void backAction();
    // The title bar's text; nothing before the view is built.
    void updateTitle(const std::string& title);

    std::shared_ptr<lumora::UILabel> userName; // the account name
    std::shared_ptr<lumora::UILabel> xxCount;  // the coin balance, "%.2f"

    // The header under the title bar: the captions "充值账号：" and "星币余额：", their value
    // labels (handed out through the two references) and the separator.
    static std::shared_ptr<lumora::UIView> accountHeader(lumora::CGFloat width, std::shared_ptr<lumora::UILabel>& userName,
                                                         std::shared_ptr<lumora::UILabel>& xxCount);
    // A 15-point grey caption of the recharge pages.
    static std::shared_ptr<lumora::UILabel> caption(const lumora::CGRect& frame, const std::string& text);
    // The page colour of the recharge screens.
    static lumora::UIColor pageColour();

protected:
    // The header's two value labels, set to the current user's name and balance.
    void showAccount();

private:
    TitleBar m_titleBar;
};
