#pragma once
#include "account/RightPanelScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

// The feedback form: a text of up to 140 characters and a numeric contact, sent with the
// system version, the application's version and the device model.
class FeedbackViewController : public RightPanelScreen,
                               public lumora::UITextFieldDelegate,
                               public lumora::UITextViewDelegate {
public:
    static constexpr size_t kMostCharacters = 140;
    // Where the view goes while the keyboard would cover the contact field, and how fast.
    static constexpr lumora::CGFloat kRaisedTop = -60;
    static constexpr double kRaiseSeconds = 0.3;

    std::shared_ptr<lumora::UITextView> feedbackTextView;
    std::shared_ptr<lumora::UITextField> qqTextField;
    std::shared_ptr<lumora::UILabel> qqTextFieldLabel;
    std::shared_ptr<lumora::UILabel> placeholderLabel;
    std::shared_ptr<lumora::UIButton> submitBtn;

    void viewDidLoad() override;
    // Empties the text (the hint returns) and the contact.
    void clearFeedText();
    void actionSubmit(lumora::UIButton* sender);
    // A tap beside the fields closes the keyboard.
    void actionHidekeyboard(lumora::UIButton* sender);
    // A tap on the contact caption puts the focus into the contact field.
    void touchLabelAction(lumora::UIButton* sender);
    // The text sent: "[ios<system> v<version> <model>] <text>", cut to 140 characters without
    // splitting one.
    static std::string feedbackContent(const std::string& text);

    bool textViewShouldChangeTextInRangeReplacementText(lumora::UITextView* textView, lumora::NSRange range,
                                                        const std::string& text) override;
    void textViewDidChange(lumora::UITextView* textView) override;
    void textViewDidEndEditing(lumora::UITextView* textView) override;
    void textFieldDidBeginEditing(lumora::UITextField* textField) override;
    void textFieldDidEndEditing(lumora::UITextField* textField) override;

private:
    void showHint(bool shown);

    // The view's frame before it moved up for the keyboard; empty while it has not moved.
    std::optional<lumora::CGRect> m_tmpRect;
};
