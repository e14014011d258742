#pragma once
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"

#include <string>

// The loading-more footer row of the list screens: a spinner and a text on a light background.
class LMRefreshListLoadingView : public lumora::UIView {
public:
    // The standard row: a grey spinner at x 110 and "正在载入...".
    explicit LMRefreshListLoadingView(const lumora::CGRect& frame);
    // A row with `title` and a white spinner, centred together.
    LMRefreshListLoadingView(const lumora::CGRect& frame, const std::string& title);

    std::shared_ptr<lumora::UILabel> m_titleLabel;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_loadingView;

    // What the row says once a next page could not be had for `failure` (an error's text): what
    // failed, without the error's advice, and that a tap on the row asks again.
    static std::string failedText(const std::string& failure);

    // Starts the spinner and centres it anew with the text.
    void showAivLoadingViewWithText(const std::string& text);
    // Starts the spinner, with the text it was made with where it was (after showFailed too).
    void showLoadingView();
    void hideLoadingView() { m_loadingView->stopAnimating(); }
    // Stops the spinner and says failedText(failure) across the row.
    void showFailed(const std::string& failure);

private:
    void keepLoadingLook();

    lumora::CGRect m_loadingFrame;
    std::string m_loadingText;
};
