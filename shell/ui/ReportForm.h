#pragma once
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"
#include "shell/ui/ReportContent.h"
#include "shell/ui/RootViewController.h"

#include <optional>

// The report form ("举报") of a user or a photo: a text of at most 140 UTF-16 units sent to the
// question channel, after a prefix naming the device and the version and, when the presenter
// knows it, the user or photo reported. Presented modally, one per report; it closes itself
// kCloseAfterSuccess after a report was taken.
class ReportForm : public RootViewController, public lumora::UITextViewDelegate {
public:
    static constexpr size_t kMostCharacters = 140;
    static constexpr double kCloseAfterSuccess = 1.5;

    bool isfromPhoto = false;
    std::shared_ptr<lumora::UITextView> feedbackTextView;
    std::shared_ptr<lumora::UILabel> placeholderLabel;
    // A contact field the form never makes: its text counts as empty.
    std::shared_ptr<lumora::UITextField> qqTextField;

    void setIsfromPhoto(bool fromPhoto) { isfromPhoto = fromPhoto; }
    void setTarget(ReportTarget target) { m_target = std::move(target); }

    void loadView() override;
    void viewDidLoad() override;
    void actionHidekeyboard(lumora::UIButton* sender);
    void actionSubmit(lumora::UIButton* sender);
    void startAsyncRequestSubmitFeedback();
    // Dismisses the form, animated.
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
