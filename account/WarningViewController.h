#pragma once
#include "shell/ui/ReportContent.h"
#include "platform/ui/NSRange.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"
#include "shell/ui/RootViewController.h"

#include <optional>

// The report screen ("举报"): a text of at most 140 characters sent to the question channel,
// naming the user or photo it is about. Presented modally, a new one for every report.
class WarningViewController : public RootViewController, public lumora::UITextViewDelegate {
public:
    static constexpr size_t kMostCharacters = 140;

    bool isfromPhoto = false;
    std::shared_ptr<lumora::UITextView> feedbackTextView;
    std::shared_ptr<lumora::UILabel> placeholderLabel;

    void setIsfromPhoto(bool fromPhoto) { isfromPhoto = fromPhoto; }
    // The user or photo reported; the presenter gives it when it knows it.
    void setTarget(ReportTarget target) { m_target = std::move(target); }

    // Whether an edit of `text` (UTF-16 range, replacement) keeps the report within its limit.
    static bool editAllowed(const std::string& text, lumora::NSRange range, const std::string& replacement);

    void loadView() override;
    void viewDidLoad() override;
    void actionSubmit(lumora::UIButton* sender);
    void actionHidekeyboard(lumora::UIButton* sender);
    // Dismisses the screen, animated.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    bool textViewShouldChangeTextInRangeReplacementText(lumora::UITextView* textView, lumora::NSRange range,
                                                        const std::string& text) override;
    void textViewDidChange(lumora::UITextView* textView) override;
    void textViewDidEndEditing(lumora::UITextView* textView) override;

private:
    void showPlaceholder(bool shown);
    void close();

    std::optional<ReportTarget> m_target;
};
