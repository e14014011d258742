#pragma once
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"
#include "shell/ui/ReportContent.h"
#include "shell/ui/RootViewController.h"

#include <optional>

// The report of a photo seen in the gallery: a text of at most 140 UTF-16 units sent to the
// question channel with a prefix naming the device and the version. Presented modally, one
// per report.
class PhotoBackViewController : public RootViewController, public lumora::UITextViewDelegate {
public:
    static constexpr double kCloseAfterSuccess = 1.5;

    bool isfromPhoto = false;
    std::shared_ptr<lumora::UITextView> feedbackTextView;
    std::shared_ptr<lumora::UILabel> placeholderLabel;
    // A contact field the form never makes: its text counts as empty.
    std::shared_ptr<lumora::UITextField> qqTextField;

    void setIsfromPhoto(bool fromPhoto) { isfromPhoto = fromPhoto; }
    // The photo reported, when the gallery knows it: the report then names it, so that the
    // service can tell which photo the text is about.
    void setTarget(ReportTarget target) { m_target = std::move(target); }

    void loadView() override;
    void viewDidLoad() override;
    void actionHidekeyboard(lumora::UIButton* sender);
    void actionSubmit(lumora::UIButton* sender);
    void startAsyncRequestSubmitFeedback();
    void hideRightFeedbackView(lumora::UIButton* sender = nullptr);
    void leftDrawerButtonPress(lumora::UIButton* sender) override { hideRightFeedbackView(); }

    bool textViewShouldChangeTextInRangeReplacementText(lumora::UITextView* textView, lumora::NSRange range,
                                                        const std::string& text) override;
    void textViewDidChange(lumora::UITextView* textView) override { showPlaceholder(textView->text().empty()); }
    void textViewDidEndEditing(lumora::UITextView* textView) override { showPlaceholder(textView->text().empty()); }

private:
    void showPlaceholder(bool shown);

    std::optional<ReportTarget> m_target;
};
