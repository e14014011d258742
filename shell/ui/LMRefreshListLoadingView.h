#pragma once
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"

// The loading-more footer row of the list screens: a spinner and a text on a light background.
class LMRefreshListLoadingView : public lumora::UIView {
public:
    // The standard row: a grey spinner at x 110 and "正在载入...".
    explicit LMRefreshListLoadingView(const lumora::CGRect& frame);
    // A row with `title` and a white spinner, centred together.
    LMRefreshListLoadingView(const lumora::CGRect& frame, const std::string& title);

    std::shared_ptr<lumora::UILabel> m_titleLabel;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_loadingView;

    // Starts the spinner and centres it anew with the text.
    void showAivLoadingViewWithText(const std::string& text);
    void showLoadingView() { m_loadingView->startAnimating(); }
    void hideLoadingView() { m_loadingView->stopAnimating(); }
};
