/*
 * Drives a comment composer through typing, checking, sending, failing and closing, and reads the
 * outcome from the screen, from the opener and from the calls the test service received. Except
 * for the last test, a composer comes from open(), which wires it to the shared opener and a
 * target button before it is shown. A send then needs a text, a captcha code and a login, and
 * starts with publishAct(). Replies arrive later, so results are awaited with waitFor, while
 * effects bound to time are moved on with advance().
 */
#include "platform/foundation/Utf16.h"
#include "platform/ui/testing/Typing.h"
#include "social/ViewAlert.h"
#include "social/ViewBackAlert.h"
#include "tests/social/BoardsTest.h"
#include "tests/testkit/RequestsStarted.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// Counts the reports of a sent message. A number rather than a flag lets a test tell one report
// from a repeated one, and a failed send from both.
struct Opener : LoginRefresh {
    int reloads = 0;
    void messageReloadData() override { ++reloads; }
};

// Keeps the opener and the button as members, so they outlive the open() call that hands them to a
// composer. A second open() replaces the button but keeps the opener, so reloads add up over the
// composers of one test.
class CommentComposerTest : public BoardsTest {
protected:
    // A composer for the board of `target` (or a comment on the photo `target`), shown.
    std::shared_ptr<ViewAlert> open(const std::string& target, bool photo = false,
                                    CGRect frame = UIScreen::mainScreen().bounds())
    {
        auto composer = ViewAlert::initWithFrame(frame);
        composer->messageReloadDelegate = opener;
        // Set before show(), like the delegate and the target, so the composer is complete when it
        // appears. The flag decides the captcha type and whether the target names a photo or a
        // board.
        composer->isPhotoComment = photo;
        button = std::make_shared<TargetButton>(CGRectMake(0, 0, 10, 10));
        button->targetID = target;
        composer->touserbtn = button;
        composer->show();
        return composer;
    }
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<TargetButton> button;
};

TEST_F(CommentComposerTest, TypingStopsAt140UnitsAndNeverSplitsAnEmoji)
{
    auto composer = open("20001");
    UITextView& box = *composer->messagebox;
    uitest::type(box, std::string(139, 'a'));
    uitest::type(box, "😀"); // two units where one is left: refused whole
    EXPECT_EQ(utf16Length(box.text()), 139u);
    EXPECT_TRUE(shows(*composer, "内容不超过140字"));
    // The refused emoji did not use up the last unit: a letter of one unit still fits and brings
    // 139 to 140.
    uitest::type(box, "b");
    EXPECT_EQ(utf16Length(box.text()), 140u);
    advance(3);

    // A paste over a selection that would pass the limit is refused, and an over-long text
    // is cut to 140 units without leaving half an emoji behind.
    box.setText(std::string(139, 'a') + "😀" + "tail");
    // The text set above has 139 + 2 + 4 = 145 units, and a cut at 140 would fall between the
    // emoji's two halves, so 139 must remain. From there, one unit replaced by three would come to
    // 139 - 1 + 3 = 141.
    EXPECT_FALSE(composer->textViewShouldChangeTextInRangeReplacementText(&box, {0, 1}, "xyz"));
    EXPECT_EQ(box.text(), std::string(139, 'a'));
    // The range is a start and a length, so this deletes all 139 units. A change that only
    // shortens the text has to pass.
    EXPECT_TRUE(composer->textViewShouldChangeTextInRangeReplacementText(&box, {0, 139}, ""));
}

TEST_F(CommentComposerTest, ChecksRunBeforeAnythingIsSent)
{
    logIn();
    auto composer = open("20001");
    // Each row breaks one rule: whitespace alone counts as empty, and 141 units is one too many.
    // The focus goes to the field that needs correcting, which is the captcha only when the code
    // is missing.
    struct Case {
        std::string text, code, shown;
        bool captchaFocused;
    } cases[] = {
        {"", "1234", "内容不能为空", false},
        {" \n\t\n", "1234", "内容不能为空", false},
        {"你好", "", "请输入验证码", true},
        {std::string(141, 'a'), "1234", "内容不超过140字", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        composer->messagebox->setText(c.text);
        composer->codetext->setText(c.code);
        composer->publishAct();
        EXPECT_TRUE(shows(*composer, c.shown));
        EXPECT_EQ(composer->codetext->isFirstResponder(), c.captchaFocused);
        EXPECT_EQ(composer->messagebox->isFirstResponder(), !c.captchaFocused);
        // Lets the message go before the next row. The first two rows expect the same words, so
        // one left on screen would let the second pass without its own check.
        advance(3);
    }
    settle();
    EXPECT_EQ(callsOf("MobileService.MessageService.addMessage"), 0u);
}

TEST_F(CommentComposerTest, AMessageIsSentUntrimmedToTheTargetBoardAndTheComposerFades)
{
    logIn();
    auto composer = open("20001");
    copyCaptcha(*composer);
    // A failed ASSERT inside copyCaptcha() ends only that helper, so asking again here is what
    // stops this test when no picture came.
    ASSERT_TRUE(waitFor([&] { return composer->codeimg->imageForState(UIControlStateNormal) != nullptr; }));
    uitest::type(*composer->messagebox, "  你好 👋  ");
    EXPECT_TRUE(composer->textplaceholder->isHidden());
    keepRender(*composer, "composer.png");
    composer->publishAct();
    ASSERT_TRUE(waitFor([&] { return opener->reloads == 1; }));
    const auto board = desk().messagesOf("20001");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].value("content", ""), "  你好 👋  ");
    EXPECT_EQ(board[0].value("userId", ""), kDemoUser);
    EXPECT_EQ(argsOf("MobileService.MessageService.addMessage").at(0).value("toUserId", ""), "20001");
    EXPECT_NE(composer->superview(), nullptr) << "it fades first";
    // The opener hears of the message while the composer is still in the window; the removal
    // follows only after this delay. Code that reacts to the reload must expect to find the
    // composer there.
    advance(CommentComposer::kRemoveAfterFadeStarts);
    EXPECT_EQ(composer->superview(), nullptr);
}

TEST_F(CommentComposerTest, APhotoCommentAsksPhotoCaptchasAndGoesToThePhoto)
{
    logIn();
    auto composer = open("901", true);
    copyCaptcha(*composer);
    EXPECT_EQ(composer->captchaType(), "photodiscuss");
    composer->messagebox->setText("好看");
    composer->publishAct();
    ASSERT_TRUE(waitFor([&] { return opener->reloads == 1; }));
    EXPECT_EQ(desk().commentsOf("901").size(), 1u);
    // The id 901 could name a user as well, so the empty board shows that the comment was not also
    // posted as a message.
    EXPECT_TRUE(desk().messagesOf("901").empty());
}

// Ids are the service's text: one with a leading zero or beyond any integer goes out unchanged.
TEST_F(CommentComposerTest, TheTargetIdIsSentAsTheServiceGaveIt)
{
    logIn();
    for (const char* id : {"0901", "98765432109876543210"}) {
        SCOPED_TRACE(id);
        auto composer = open(id, true);
        copyCaptcha(*composer);
        composer->messagebox->setText("好看");
        // Calls add up over both rounds, so each round waits for one more than it started with and
        // reads the latest arguments.
        const size_t before = callsOf("MobileService.PhotoService.discuss");
        RequestsStarted requests;
        composer->publishAct();
        ASSERT_TRUE(waitForCall("MobileService.PhotoService.discuss", before + 1));
        EXPECT_EQ(argsOf("MobileService.PhotoService.discuss").back().value("photoId", ""), id);
        // The next composer opens once this one's comment is answered, not while it is out.
        ASSERT_TRUE(requests.waitUntilHandled());
        composer->cancelAct();
    }
}

TEST_F(CommentComposerTest, AWrongCaptchaBringsANewOneAndKeepsTheText)
{
    logIn();
    auto composer = open("20001");
    copyCaptcha(*composer);
    // Kept before it is overwritten, so that the wait below can tell a newly issued code from this
    // one.
    const std::string first = composer->codetext->text();
    composer->codetext->setText("wrong");
    composer->messagebox->setText("你好");
    composer->publishAct();
    ASSERT_TRUE(waitFor([&] { return shows(*composer, "验证码错误"); }));
    ASSERT_TRUE(waitFor([&] { return service.accounts().issuedCaptcha("message") != first; }));
    EXPECT_EQ(composer->codetext->text(), "");
    EXPECT_TRUE(composer->codetext->isFirstResponder());
    EXPECT_EQ(composer->messagebox->text(), "你好");
    EXPECT_EQ(composer->superview() != nullptr, true);
    EXPECT_EQ(opener->reloads, 0);
}

TEST_F(CommentComposerTest, ALoggedOutSendAsksForALoginAndRepeatsAfterIt)
{
    auto composer = open("20001");
    copyCaptcha(*composer);
    composer->messagebox->setText("先登录");
    const void* asked = nullptr;
    // Only its address matters, as the key the observer is added and removed by. The callback
    // writes to a local variable, so it must be removed before the test returns.
    int observer = 0;
    NotificationCenter::defaultCenter().addObserver(
        &observer, [&](const Notification& n) { asked = n.object.identity(); }, LUMORANEEDLOGIN);
    composer->publishAct();
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_TRUE(shows(*composer, "用户未登录"));
    // With several base classes, a pointer to the UIView part can differ from one to the whole
    // composer, so the cast to UIView comes before the one to void.
    EXPECT_EQ(asked, static_cast<const void*>(static_cast<UIView*>(composer.get())));
    settle();
    EXPECT_EQ(callsOf("MobileService.MessageService.addMessage"), 0u);

    logIn();
    // Called by hand after the login, it repeats the send with the text and code still in the
    // fields; nothing is typed again.
    composer->loginReloadData();
    ASSERT_TRUE(waitFor([&] { return opener->reloads == 1; }));
    EXPECT_EQ(desk().messagesOf("20001").at(0).value("content", ""), "先登录");
}

TEST_F(CommentComposerTest, FailedSendsKeepTheComposerOpen)
{
    logIn();
    // The service's own error text is shown when there is one, and an empty one gives way to the
    // general network message.
    struct Case {
        nlohmann::json reply;
        std::string shown;
    } cases[] = {
        {{{"status", 0}, {"errorcode", "发言太快"}}, "发言太快"},
        {{{"status", 0}, {"errorcode", ""}}, "网络连接超时！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        service.setReply("MobileService.MessageService.addMessage", c.reply);
        auto composer = open("20001");
        composer->messagebox->setText("你好");
        composer->codetext->setText("1234");
        composer->publishAct();
        ASSERT_TRUE(waitFor([&] { return shows(*composer, c.shown); }));
        advance(3);
        EXPECT_NE(composer->superview(), nullptr);
        EXPECT_EQ(composer->messagebox->text(), "你好");
        composer->cancelAct();
    }
    EXPECT_EQ(opener->reloads, 0);
}

TEST_F(CommentComposerTest, TheComposerMovesUpOnlyOnAShortScreen)
{
    // Height 480 moves the composer up by 44 points once the captcha field has the focus, and 568
    // leaves it in place. The shift is negative because y grows downwards.
    struct Case {
        CGFloat height, shift;
    } cases[] = {{568, 0}, {480, -44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto composer = open("20001", false, CGRectMake(0, 0, 320, c.height));
        composer->codetext->becomeFirstResponder();
        EXPECT_EQ(composer->transform().ty, c.shift);
        composer->touchesBegan({}, nullptr);
        EXPECT_EQ(composer->transform().ty, 0);
        EXPECT_FALSE(composer->codetext->isFirstResponder());
        EXPECT_FALSE(composer->messagebox->isFirstResponder());
        composer->cancelAct();
    }
}

TEST_F(CommentComposerTest, TheOtherFaceTellsOnlyAnOpenerThatListens)
{
    logIn();
    // This composer reports through preView instead of messageReloadDelegate, so it is wired here
    // and not by open().
    auto composer = ViewBackAlert::initWithFrame(UIScreen::mainScreen().bounds());
    composer->preView = opener;
    auto target = std::make_shared<TargetButton>(CGRectMake(0, 0, 10, 10));
    target->targetID = "20001";
    composer->touserbtn = target;
    composer->show();
    copyCaptcha(*composer);
    composer->messagebox->setText("你好");
    // Focused on purpose, so that publishAct() can be seen to drop the focus at once, before any
    // reply.
    composer->messagebox->becomeFirstResponder();
    composer->publishAct();
    EXPECT_FALSE(composer->messagebox->isFirstResponder());
    ASSERT_TRUE(waitFor([&] { return opener->reloads == 1; }));
}

} // namespace
