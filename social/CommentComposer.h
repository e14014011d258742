#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"
#include "shell/ui/LoginRefresh.h"
#include "social/TargetButton.h"

#include <memory>
#include <string>

// The full-screen pop-up in which a user writes one message for a board or one comment on a
// photo, copies the captcha and sends it. The target (the photo, or the user whose board
// receives the message) is the id that `touserbtn` carries. One request per tap of send; a success
// closes the composer and tells the opener. ViewAlert and ViewBackAlert are its two faces.
class CommentComposer : public lumora::UIView,
                        public LoginRefresh,
                        public lumora::UITextViewDelegate,
                        public lumora::UITextFieldDelegate {
public:
    static constexpr double kFirstCaptchaDelay = 0.4;
    static constexpr double kFadeSeconds = 0.35;
    static constexpr double kRemoveAfterFadeStarts = 0.2;
    static constexpr double kTallScreenHeight = 568;

    std::shared_ptr<lumora::UILabel> titlelabel;
    bool isPhotoComment = false;
    std::shared_ptr<lumora::UITextView> messagebox;
    std::shared_ptr<lumora::UITextField> codetext;
    std::shared_ptr<lumora::UIButton> codeimg;
    std::shared_ptr<lumora::UIButton> publishbtn;
    std::shared_ptr<lumora::UIButton> cancelbtn;
    // The opener's button, with the target id.
    std::shared_ptr<TargetButton> touserbtn;
    std::shared_ptr<lumora::UILabel> textplaceholder;

    // Puts the composer over the topmost view of the key window, without animation; nothing
    // happens when the key window shows nothing.
    void show();
    void changeCodeimg(lumora::UIButton* sender = nullptr);
    // Checks the input and sends it.
    void publishAct();
    // Removes the composer at once; nothing is sent.
    void cancelAct();
    // Fades the composer out and removes it.
    void hideAlertView();
    void hideAlertAnmation();
    // After a login that a send asked for, the send runs again.
    void loginReloadData() override { publishAct(); }
    void showMessage(const std::string& text, double yOffset = 0);

    bool textViewShouldChangeTextInRangeReplacementText(lumora::UITextView* textView, lumora::NSRange range,
                                                        const std::string& text) override;
    void textViewDidBeginEditing(lumora::UITextView* textView) override;
    void textViewDidEndEditing(lumora::UITextView* textView) override;
    void textViewDidChange(lumora::UITextView* textView) override;
    void textFieldDidBeginEditing(lumora::UITextField* textField) override;
    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;

    // The captcha type that this composer asks image.php for.
    std::string captchaType() const { return isPhotoComment ? "photodiscuss" : "message"; }
    // The spinner over the composer while a send is in flight.
    std::shared_ptr<lumora::ProgressHUD> hud() const { return m_hud; }

protected:
    explicit CommentComposer(const lumora::CGRect& frame);
    // Builds the views; called once the composer is owned by a shared pointer.
    void build();

    // A picture of the composer by its base name ("backbtnn", "message_sendbtnn").
    virtual std::shared_ptr<lumora::UIImage> picture(const std::string& name) const = 0;
    virtual std::shared_ptr<lumora::UIImage> topBarPicture() const = 0;
    // Tells the opener that a message was sent.
    virtual void tellSent() = 0;
    // What a send does with the keyboard once the checks passed.
    virtual void leaveKeyboardForSend() = 0;

    void shiftForKeyboard();
    void undoKeyboardShift();
    void resignFields();

    std::shared_ptr<lumora::UIView> bgView;
    std::shared_ptr<lumora::UIImageView> messageviewbg;

private:
    std::shared_ptr<CommentComposer> self();
    void updatePlaceholder();
    void replyArrived(const std::optional<std::string>& text, const std::optional<lumora::Error>& error);

    std::shared_ptr<lumora::ProgressHUD> m_hud;
};
