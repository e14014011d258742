// The show room's bottom bar in a screen-sized container: its boards, its text and the gift
// panel it opens.
#include "showroom/QivLivingStarBottomView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Typing.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using namespace std::chrono_literals;

// Records each text the bar sends, so that sending nothing can be checked too.
struct SentTexts : QivQivLivingStarBottomViewDelegagte {
    std::vector<std::string> texts;
    void QivLivingStarBottomViewTextViewDidSendText(QivLivingStarBottomView*, const std::string& text) override
    {
        texts.push_back(text);
    }
};

// The bar stands at the foot of a real window, 524 + 44 = 568, because its boards rise from the
// window's bottom edge and the gift panel is laid over the whole window.
struct BottomViewTest : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<QivLivingStarBottomView> bar = QivLivingStarBottomView::initWithFrame(CGRectMake(0, 524, 320, 44));
    std::shared_ptr<SentTexts> delegate = std::make_shared<SentTexts>();

    BottomViewTest()
    {
        window->makeKeyAndVisible();
        window->addSubview(bar);
        bar->setDelegate(delegate);
    }
    ~BottomViewTest() override
    {
        // Closes whatever board a test left open and lets the closing finish, so the next window
        // starts without a keyboard.
        bar->hideAllActions();
        RunLoop::main().advance(1s);
    }
    CGFloat top() const { return bar->frame().origin.y; }
    // Moves the clock past the boards' movements; positions read earlier could be half-way values.
    void settle() { RunLoop::main().advance(1s); }
};

TEST_F(BottomViewTest, TheEmojiButtonSwitchesBetweenTheEmojiBoardAndTheKeyboard)
{
    bar->actionEmoji();
    settle();
    EXPECT_EQ(bar->curShowType(), QivLivingStarBottomView::BoardEmoji);
    EXPECT_TRUE(bar->m_emojiBtn()->isSelected()); // the keyboard image
    ASSERT_TRUE(bar->m_emojiView());
    // The bar rides on the board: 568 - 216 - 44 = 308.
    EXPECT_EQ(top(), 568 - 216 - 44);
    // Held on to because the bar forgets its board on the switch, and the test must still see that
    // it was taken off the screen.
    auto board = bar->m_emojiView();

    bar->actionEmoji();
    settle();
    EXPECT_EQ(bar->curShowType(), QivLivingStarBottomView::BoardKeyboard);
    EXPECT_FALSE(bar->m_emojiBtn()->isSelected());
    EXPECT_FALSE(bar->m_emojiView());
    EXPECT_EQ(board->superview(), nullptr);
    EXPECT_EQ(top(), 568 - UIKeyboard::kHeight - 44);
    EXPECT_TRUE(bar->isActing());
}

TEST_F(BottomViewTest, TheReturnKeySendsAnyTextAndAlwaysReturnsTheBarToItsPlace)
{
    // The return key on an empty text sends nothing, yet the bar still goes back down.
    uitest::type(*bar->m_textView()->internalTextView(), "\n");
    settle();
    EXPECT_TRUE(delegate->texts.empty());
    EXPECT_EQ(bar->curShowType(), QivLivingStarBottomView::BoardDefault);
    EXPECT_EQ(top(), 524);

    uitest::type(*bar->m_textView()->internalTextView(), "你好\n");
    settle();
    EXPECT_EQ(delegate->texts, std::vector<std::string>{"你好"});
    EXPECT_EQ(bar->m_textView()->text(), "你好"); // cleared by the screen once written
    EXPECT_EQ(top(), 524);
    EXPECT_FALSE(bar->isActing());
}

TEST_F(BottomViewTest, TheGiftButtonClosesTheKeyboardAndCoversTheScreenWithANewPanelEachTime)
{
    // Typing brings the keyboard up, which gives the gift button something to close.
    uitest::type(*bar->m_textView()->internalTextView(), "a");
    settle();
    ASSERT_EQ(bar->curShowType(), QivLivingStarBottomView::BoardKeyboard);
    bar->actionGift();
    settle();
    EXPECT_FALSE(bar->m_textView()->isEditing());
    EXPECT_FALSE(bar->isActing());
    EXPECT_EQ(top(), 524);
    auto panel = bar->m_giftView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), window.get());
    EXPECT_EQ(panel->frame(), window->bounds());

    panel->dismissSelf();
    settle();
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_FALSE(bar->m_giftView());
    bar->actionGift();
    settle();
    // The old panel is still held here, so a new one cannot land at its address and pass for the
    // same.
    EXPECT_NE(bar->m_giftView(), panel);
}

TEST(BottomViewDelete, CutsTheLastEmojiCodeOrTheLastWholeCharacter)
{
    // A closing bracket at the end takes everything from the last opening one: "x[a]b]" loses
    // "[a]b]". Without an opening bracket only the last character goes, as in "a]". Characters are
    // cut whole, though in UTF-8 "好" takes three bytes and the face four.
    const std::pair<std::string, std::string> cases[] = {
        {"你好[微笑]", "你好"},
        {"a]", "a"},
        {"x[a]b]", "x"},
        {"", ""},
        {"好", ""},
        {"ok😀", "ok"},
    };
    for (const auto& [text, left] : cases)
        EXPECT_EQ(QivLivingStarBottomView::backEmojiStringWithOriginString(text), left) << text;
}

} // namespace
