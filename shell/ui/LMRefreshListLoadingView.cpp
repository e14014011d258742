/*
 * A row that switches between a loading look and a failure text on the same label. Both
 * constructors end by recording the label's frame and text; showFailed overwrites them and
 * showLoadingView puts the recorded ones back. The record is not renewed later, so a text given to
 * showAivLoadingViewWithText lasts only until the next showLoadingView.
 */
#include "shell/ui/LMRefreshListLoadingView.h"

#include "platform/net/ErrorTexts.h"
#include "shell/ui/LoadingIndicator.h"

using namespace lumora;

namespace {

const UIColor kRowColour = UIColor::rgb255(244, 238, 230);

} // namespace

LMRefreshListLoadingView::LMRefreshListLoadingView(const CGRect& frame) : UIView(frame)
{
    setBackgroundColor(kRowColour);
    // Centres the 20-point-high parts: a row 44 high gives y 12.
    const CGFloat y = (frame.size.height - 20) * 0.5;
    auto indicator = LoadingIndicator::addTo(*this, CGRectMake(110, y, 20, 20), CGRectMake(135, y, 80, 20),
                                             kLoadingText, UIActivityIndicatorViewStyleGray);
    m_loadingView = indicator.spinner;
    m_titleLabel = indicator.label;
    keepLoadingLook();
}

LMRefreshListLoadingView::LMRefreshListLoadingView(const CGRect& frame, const std::string& title) : UIView(frame)
{
    setBackgroundColor(kRowColour);
    const CGFloat w = LoadingIndicator::textWidth(title);
    // Sets 30 points aside for the spinner and gap. In a row 320 wide with a text of 80, x is 105:
    // the spinner spans 105 to 125 and the label 130 to 210.
    const CGFloat x = (frame.size.width - 30 - w) * 0.5;
    const CGFloat y = (frame.size.height - 20) * 0.5;
    auto indicator = LoadingIndicator::addTo(*this, CGRectMake(x, y, 20, 20), CGRectMake(x + 25, y, w, 20), title,
                                             UIActivityIndicatorViewStyleWhite);
    m_loadingView = indicator.spinner;
    m_titleLabel = indicator.label;
    keepLoadingLook();
}

void LMRefreshListLoadingView::showAivLoadingViewWithText(const std::string& text)
{
    m_loadingView->startAnimating();
    LoadingIndicator{m_loadingView, m_titleLabel}.centre(bounds().size.width, text);
    bringSubviewToFront(m_loadingView.get());
}

// Must run after the label is made and before anything else changes it.
void LMRefreshListLoadingView::keepLoadingLook()
{
    m_loadingFrame = m_titleLabel->frame();
    m_loadingText = m_titleLabel->text();
}

void LMRefreshListLoadingView::showLoadingView()
{
    m_titleLabel->setFrame(m_loadingFrame);
    m_titleLabel->setText(m_loadingText);
    // showFailed centres the text, so the alignment has to be put back along with frame and text.
    m_titleLabel->setTextAlignment(NSTextAlignmentLeft);
    m_loadingView->startAnimating();
}

std::string LMRefreshListLoadingView::failedText(const std::string& failure)
{
    return failureWithoutAdvice(failure) + "，轻点这里重试";
}

void LMRefreshListLoadingView::showFailed(const std::string& failure)
{
    m_loadingView->stopAnimating();
    const CGRect row = bounds();
    // Takes the full width but keeps the recorded height and vertical place: a label at (135, 12,
    // 80, 20) in a row 320 wide becomes (0, 12, 320, 20).
    m_titleLabel->setFrame(CGRectMake(0, m_loadingFrame.origin.y, row.size.width, m_loadingFrame.size.height));
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setText(failedText(failure));
}
