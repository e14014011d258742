// The simpler bottom bar: one board at a time, and its text handed on as a public line.
#include "room/LivingStarBottomView.h"

#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "tests/room/BottomBarHost.h"

namespace {

using namespace lumora;

// Drives the bottom bar in a test host with taps and typing, then reads back the board type it
// reports and its vertical position. Each test gets a fresh host, with a recording delegate
// attached before any input, and the removal of a board is judged only after the main loop's time
// has moved on.
constexpr CGFloat kStarBarHeight = 44;

struct Sender : LivingStarBottomViewDelegagte {
    std::vector<std::string> sent;
    void clickSendChatMessage(const std::string& text, bool isPublic) override
    {
        sent.push_back((isPublic ? "public " : "private ") + text);
    }
};

struct LivingStarBottomViewTest : testing::Test {
    BottomBarHost<LivingStarBottomView> host{kStarBarHeight};
    LivingStarBottomView& bar = *host.bar;
    std::shared_ptr<Sender> sender = std::make_shared<Sender>();
    void SetUp() override { bar.setDelegate(sender); }
    void settle() { RunLoop::main().advance(seconds(1)); }
};

TEST_F(LivingStarBottomViewTest, ABoardChangeClosesTheBoardThatWasUp)
{
    uitest::tap(*bar.m_textView->internalTextView());
    EXPECT_EQ(bar.curShowType(), LivingStarBottomView::Keyboard);
    // The keyboard's 216 points and the bar's 44 put the bar's top 260 above the host's bottom
    // edge; with no board up only the 44 remain.
    EXPECT_EQ(bar.frame().origin.y, host.height() - 216 - kStarBarHeight);

    uitest::tap(*bar.m_emojiBtn);
    settle();
    EXPECT_EQ(bar.curShowType(), LivingStarBottomView::Emoji);
    EXPECT_FALSE(bar.m_textView->internalTextView()->isFirstResponder()) << "the keyboard went";
    EXPECT_EQ(host.countOf<EmojiBoardView>(), 1u);

    bar.showWithBoardViewType(LivingStarBottomView::Gift);
    settle();
    EXPECT_EQ(host.countOf<EmojiBoardView>(), 0u) << "the emoji board went";
    bar.showWithBoardViewType(LivingStarBottomView::Default);
    EXPECT_EQ(bar.frame().origin.y, host.height() - kStarBarHeight);
}

TEST_F(LivingStarBottomViewTest, ReturnSendsThePublicLineAndLowersTheBar)
{
    // The newline acts as the return key: it triggers the send and is not part of the text the
    // delegate gets.
    uitest::type(*bar.m_textView->internalTextView(), "你好\n");
    EXPECT_EQ(sender->sent, std::vector<std::string>{"public 你好"});
    EXPECT_EQ(bar.curShowType(), LivingStarBottomView::Default);
    EXPECT_EQ(bar.frame().origin.y, host.height() - kStarBarHeight);
}

} // namespace
