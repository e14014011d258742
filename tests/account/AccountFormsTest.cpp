// The account forms: the input checks of registration and feedback, and their touches.
#include "account/FeedbackViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/RegisterViewController.h"
#include "shell/ui/WarningViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

// Several rows break more than one rule, and the expected message shows which check has to run
// first. A row that expects "" must pass them all.
TEST(RegisterChecks, TheFirstFailingCheckIsReported)
{
    struct Case {
        const char *name, *password, *confirmation, *code, *message;
    };
    const Case cases[] = {
        {"", "secret66", "secret66", "1234", "请输入用户名!"},
        {"1ab", "secret66", "secret66", "1234", "用户名首位不能为数字"}, // the digit before the length
        {"abc", "secret66", "secret66", "1234", "用户名为4-20位字符!"},
        {"abcdefghijklmnopqrstu", "secret66", "secret66", "1234", "用户名为4-20位字符!"},
        {"ab cd", "secret66", "secret66", "1234", "用户名不能包含空格"},
        {"ab\u3000cd", "secret66", "secret66", "1234", "用户名不能包含空格"},
        {"abcd", "sec ret66", "", "1234", "密码不能包含空格"}, // before the missing confirmation
        {"abcd", "secret66", "", "1234", "确认密码不能为空"},
        {"abcd", "", "x y", "1234", "确认密码不能包含空格"},
        {"abcd", "", "secret66", "1234", "密码为6-16位字符!"},
        {"abcd", "secret66secret667", "secret66secret667", "1234", "密码为6-16位字符!"},
        {"abcd", "secret66", "secret67", "1234", "您两次输入的密码不一致"},
        {"abcd", "secret66", "secret66", "", "请输入验证码!"},
        {"abcdefghijklmnopqrst", "secret66secret66", "secret66secret66", "1234", ""},
    };
    // One screen serves all rows, so each row sets all four fields and nothing is left over from
    // the row before.
    auto screen = std::make_shared<RegisterViewController>();
    screen->view();
    for (const Case& c : cases) {
        screen->userNameTF->setText(c.name);
        screen->pwdTF->setText(c.password);
        screen->confimPswField->setText(c.confirmation);
        screen->dentifyCode->setText(c.code);
        EXPECT_EQ(screen->validateInputString(), c.message) << c.name << " / " << c.password;
    }
}

// The two forms of a free text: what is typed reads as large as the hint it replaces, and the
// submit button draws its picture.
TEST(TextForms, TypedTextMatchesItsHintAndTheSubmitButtonHasItsPicture)
{
    using namespace lumora;
    struct Form {
        std::shared_ptr<UITextView> text;
        std::shared_ptr<UILabel> hint;
        std::shared_ptr<UIView> view;
        const char* submit;
    };
    auto feedback = std::make_shared<FeedbackViewController>();
    auto report = std::make_shared<WarningViewController>();
    feedback->view();
    report->view();
    // The submit caption is used both to find the button and to name the form in a failure
    // message.
    const Form forms[] = {{feedback->feedbackTextView, feedback->placeholderLabel, feedback->view(), "提交"},
                          {report->feedbackTextView, report->placeholderLabel, report->view(), "确认提交"}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.submit);
        EXPECT_EQ(form.text->font().pointSize(), form.hint->font().pointSize());
        auto submit = std::dynamic_pointer_cast<UIButton>(uitest::findByText(*form.view, form.submit));
        // The cast gives null when no view has the caption or when the view found is not a button.
        // ASSERT ends the test there, before the pointer is used.
        ASSERT_TRUE(submit);
        EXPECT_TRUE(submit->backgroundImageForState(UIControlStateNormal));
    }
}

// The limit counts UTF-16 units, not visible characters, and is checked on the length the text
// would have after the edit.
TEST(FeedbackForm, TypingStopsAt140CharactersAndTheSentTextKeepsWholeCharacters)
{
    auto screen = std::make_shared<FeedbackViewController>();
    screen->view();
    auto& text = *screen->feedbackTextView;
    text.setText(std::string(139, 'a'));
    // 139 + 1 makes exactly 140 and is allowed. The emoji below takes two units, which would make
    // 141.
    EXPECT_TRUE(screen->textViewShouldChangeTextInRangeReplacementText(&text, {139, 0}, "b"));
    EXPECT_FALSE(screen->textViewShouldChangeTextInRangeReplacementText(&text, {139, 0}, "😀")) << "two units";
    text.setText(std::string(140, 'a'));
    EXPECT_FALSE(screen->textViewShouldChangeTextInRangeReplacementText(&text, {140, 0}, "b"));
    EXPECT_TRUE(screen->textViewShouldChangeTextInRangeReplacementText(&text, {139, 1}, "")) << "deleting";
    // Replacing two letters with a two-unit emoji keeps the length at 140, so a full text can
    // still be edited.
    EXPECT_TRUE(screen->textViewShouldChangeTextInRangeReplacementText(&text, {0, 2}, "😀"));

    // The prefix counts: a long text loses its end, never half an emoji.
    const std::string sent = FeedbackViewController::feedbackContent("  " + std::string(100, 'x') + "👍🏽👍🏽👍🏽👍🏽👍🏽\n");
    // Each thumb is two code points of two units each, so the five take 20 units and the text 120
    // before the prefix is added.
    EXPECT_LE(lumora::utf16Length(sent), 140u);
    EXPECT_EQ(sent.rfind("[ios", 0), 0u);
    const std::string tail = sent.substr(sent.find(std::string(100, 'x')) + 100);
    // A whole thumb is 8 bytes in UTF-8. A cut between the hand and its skin tone would leave 4
    // bytes over: two and a half thumbs are 20 bytes, and 20 % 8 is 4.
    EXPECT_EQ(tail.size() % std::string("👍🏽").size(), 0u) << "only whole thumbs: " << tail;
}

// Each row moves the contact field to another height, focuses it and then hides the keyboard. The
// view starts at 20 and must be back there at the end, whether it rose or not.
TEST(FeedbackForm, TheViewRisesWhileTheKeyboardWouldCoverTheContactField)
{
    using namespace lumora;
    struct Case {
        CGFloat fieldTop;
        CGFloat raisedTop;
    };
    // fieldTop is measured inside the view, which itself starts at 20, so the fields lie at 242
    // and 440 in the window.
    const Case cases[] = {
        {222, 20},                                      // above the keyboard: stays
        {420, FeedbackViewController::kRaisedTop},      // under it: rises
    };
    for (const Case& c : cases) {
        // Window and screen are new for each row, so no focus or raised frame carries over.
        auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        auto screen = std::make_shared<FeedbackViewController>();
        screen->view()->setFrame(CGRectMake(0, 20, 320, 548));
        window->addSubview(screen->view());
        CGRect field = screen->qqTextField->frame();
        field.origin.y = c.fieldTop;
        screen->qqTextField->setFrame(field);

        screen->qqTextField->becomeFirstResponder();
        // The frame is read after the main loop has moved on by 400 ms, so that a move spread over
        // that time has ended.
        RunLoop::main().advance(std::chrono::milliseconds(400));
        EXPECT_EQ(screen->view()->frame().origin.y, c.raisedTop) << c.fieldTop;
        screen->actionHidekeyboard(nullptr);
        RunLoop::main().advance(std::chrono::milliseconds(400));
        // In the first row this also shows that hiding the keyboard does not shift a view that had
        // not risen.
        EXPECT_EQ(screen->view()->frame().origin.y, 20) << c.fieldTop;
    }
}

namespace {

// The screen's view alone in a window, so that touches go through hit testing.
template <class Screen>
std::pair<std::shared_ptr<lumora::UIWindow>, std::shared_ptr<Screen>> inWindow()
{
    // Both objects go back to the caller, who must hold them for as long as touches are sent;
    // otherwise the window or the screen could be gone before the tap.
    auto window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
    auto screen = std::make_shared<Screen>();
    window->addSubview(screen->view());
    window->makeKeyAndVisible();
    return {window, screen};
}

} // namespace

TEST(RegisterForm, EachPasswordHasItsShowButtonAndABackgroundTouchClosesTheKeyboard)
{
    using namespace lumora;
    auto [window, screen] = inWindow<RegisterViewController>();
    // The point is 20 to the right of the field at half its height: a field that ends at x = 240
    // is tapped at x = 260. A frame is in its parent's coordinates, so this fits while the field
    // lies directly in the screen's view.
    const auto eye = [&](UITextField& field) { return CGPointMake(field.frame().maxX() + 20, field.frame().midY()); };
    uitest::tapAt(*screen->view(), eye(*screen->pwdTF));
    EXPECT_FALSE(screen->pwdTF->isSecureTextEntry()) << "shown";
    EXPECT_TRUE(screen->confimPswField->isSecureTextEntry()) << "the confirmation keeps its own choice";
    uitest::tapAt(*screen->view(), eye(*screen->confimPswField));
    EXPECT_FALSE(screen->confimPswField->isSecureTextEntry());
    // The second tap on the same button checks that it toggles and does not just reveal.
    uitest::tapAt(*screen->view(), eye(*screen->pwdTF));
    EXPECT_TRUE(screen->pwdTF->isSecureTextEntry()) << "masked again";

    // Focus is set directly, so the check below depends on the background tap alone. The point 40
    // under the rules button must stay free of controls for the test to mean anything.
    screen->confimPswField->becomeFirstResponder();
    uitest::tapAt(*screen->view(), CGPointMake(160, screen->rulesBtn->frame().maxY() + 40));
    EXPECT_FALSE(screen->confimPswField->isFirstResponder());
}

TEST(AccountForms, TouchesBesideTheFieldsCloseTheKeyboardAndTheContactCaptionFocusesItsField)
{
    using namespace lumora;
    {
        // The inner block releases the first window and screen before the feedback form gets its
        // own.
        auto [window, screen] = inWindow<ModifyPasswordViewController>();
        screen->newpasswordTextField->becomeFirstResponder();
        uitest::tapAt(*screen->view(), CGPointMake(160, screen->submitBtn->frame().maxY() + 40));
        EXPECT_FALSE(screen->newpasswordTextField->isFirstResponder());
    }
    auto [window, screen] = inWindow<FeedbackViewController>();
    // The tap lands on the caption, not on the field, and the focus must move to the field. The
    // next tap relies on that focus to show that a touch beside the fields takes it away.
    uitest::tapAt(*screen->view(), screen->qqTextFieldLabel->center());
    EXPECT_TRUE(screen->qqTextField->isFirstResponder());
    uitest::tapAt(*screen->view(), CGPointMake(160, screen->submitBtn->frame().maxY() + 40));
    EXPECT_FALSE(screen->qqTextField->isFirstResponder());
}
