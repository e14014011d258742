/*
 * Builds the loading row, then shows or hides it, with the spinner running only while the row is
 * shown. Showing and hiding do nothing until the row has been built.
 */
#include "shell/ui/AivLoadingRow.h"

using namespace lumora;

void AivLoadingRow::buildAivLoadingRow(const CGRect& rowFrame, const CGRect& spinnerFrame, const CGRect& labelFrame)
{
    m_aivLoadingView = std::make_shared<UIView>(rowFrame);
    m_aivLoadingView->setBackgroundColor(UIColor::clearColor());
    auto indicator = LoadingIndicator::addTo(*m_aivLoadingView, spinnerFrame, labelFrame, kLoadingText,
                                             UIActivityIndicatorViewStyleGray);
    // Kept so that later calls can restart the spinner and change the text.
    m_activityIndicator = indicator.spinner;
    m_aivLoadingLabel = indicator.label;
    m_activityIndicator->startAnimating();
}

void AivLoadingRow::hideAivLoadingView()
{
    if (!m_aivLoadingView)
        return;
    m_aivLoadingView->setHidden(true);
    m_activityIndicator->stopAnimating();
}

// The text stays until the next call; showAivLoadingView() brings back the default one.
void AivLoadingRow::showAivLoadingViewWithText(const std::string& text)
{
    if (!m_aivLoadingView)
        return;
    m_aivLoadingView->setHidden(false);
    m_activityIndicator->startAnimating();
    m_aivLoadingLabel->setText(text);
}
