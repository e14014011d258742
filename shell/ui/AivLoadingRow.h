#pragma once
#include "shell/ui/LoadingIndicator.h"

// The loading row the base screens and the paged list keep under their title bar or over
// their rows: a clear view holding a spinning spinner and "正在载入...".
class AivLoadingRow {
public:
    std::shared_ptr<lumora::UIView> m_aivLoadingView;
    std::shared_ptr<lumora::UILabel> m_aivLoadingLabel;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_activityIndicator;

    void hideAivLoadingView();
    void showAivLoadingView() { showAivLoadingViewWithText(kLoadingText); }
    void showAivLoadingViewWithText(const std::string& text);

protected:
    // Builds the row (visible, spinner started); the caller adds it where it belongs.
    void buildAivLoadingRow(const lumora::CGRect& rowFrame, const lumora::CGRect& spinnerFrame,
                            const lumora::CGRect& labelFrame);
    LoadingIndicator aivIndicator() const { return {m_activityIndicator, m_aivLoadingLabel}; }
};
