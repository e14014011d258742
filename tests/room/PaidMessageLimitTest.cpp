// The 40-character limit of a paid message, in UTF-16 units: the edits it lets through, what
// the screen says when it refuses one, and the counter.
#include "room/OptionBoardView.h"
#include "room/OptionSendViewController.h"
#include "room/PaidMessageLimit.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// The count is of pieces, not units: a piece that takes two UTF-16 units adds two to the length
// each time.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(PaidMessageLimit, EditsWithinFortyUnitsPass)
{
    // 字 is one UTF-16 unit but three bytes in UTF-8, so a limit counted in bytes would fail these
    // cases.
    const std::string forty = repeated("字", 40), thirtyNine = repeated("字", 39);
    struct Case {
        const char* name;
        std::string text;
        NSRange range;
        std::string replacement;
        bool accept;
    };
    // Ranges are in UTF-16 units, and what counts is the length after the edit: replacing 5 of 40
    // with 5 leaves 40 and passes, with 6 it makes 41 and is refused. The emoji takes two units,
    // so 39 + 2 is refused as well.
    const Case cases[] = {
        {"the 40th character", thirtyNine, {39, 0}, "a", true},
        {"the 41st character", forty, {40, 0}, "a", false},
        {"a paste that would pass 40", repeated("字", 30), {30, 0}, repeated("b", 11), false},
        {"a character of two units at 39", thirtyNine, {39, 0}, "😀", false},
        {"deleting at 40", forty, {39, 1}, "", true},
        {"a selection replaced by as much", forty, {0, 5}, "12345", true},
        {"a selection replaced by more", forty, {0, 5}, "123456", false},
        {"pasting over everything", forty, {0, 40}, repeated("c", 40), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaidMessageLimit::checkEdit(c.text, c.range, c.replacement).accept, c.accept) << c.name;
}

TEST(PaidMessageLimit, ARefusalCutsAnOverlongTextWithoutSplittingACodeOrCharacter)
{
    // 37 + 4 units make 41. A plain cut at 40 would leave "[微笑" without its bracket, so the whole
    // code goes and 37 remain.
    const std::string text = repeated("字", 37) + "[微笑]"; // the code's last unit is the 41st
    auto verdict = PaidMessageLimit::checkEdit(text, {41, 0}, "a");
    EXPECT_FALSE(verdict.accept);
    EXPECT_EQ(verdict.cutText, repeated("字", 37));
    // Here a cut at 40 would keep half of the emoji's surrogate pair.
    EXPECT_EQ(PaidMessageLimit::cutToLimit(repeated("字", 39) + "😀"), repeated("字", 39));
    EXPECT_EQ(PaidMessageLimit::wordCount(text), -1);
    // An edit that fits, 11 units here, carries no cut text.
    EXPECT_FALSE(PaidMessageLimit::checkEdit(repeated("字", 10), {10, 0}, "a").cutText);
}

struct PaidMessageScreen : testing::Test {
    std::shared_ptr<OptionSendViewController> screen = OptionSendViewController::initWithType(0);
    void SetUp() override { screen->view(); }
    void TearDown() override
    {
        // The first responder is shared by all tests, so the next one must not start with this
        // screen's field in focus.
        if (auto* responder = UIResponder::firstResponder())
            responder->resignFirstResponder();
        RunLoop::main().advance(seconds(3));
    }
    bool shows(const std::string& text) { return uitest::findByText(*screen->view(), text) != nullptr; }
    // Calls the screen's emoji callback directly, without a tap on the board.
    void pickEmoji(const std::string& code) { screen->emojiBoardView(screen->_emojiView.get(), 1, code); }
};

TEST_F(PaidMessageScreen, TypingStopsAtFortyCharacters)
{
    EXPECT_TRUE(screen->_textView->isFirstResponder());
    uitest::type(*screen->_textView, repeated("好", 41));
    EXPECT_EQ(screen->_textView->text(), repeated("好", 40));
    EXPECT_TRUE(shows("内容不超过40字"));
    EXPECT_EQ(screen->wordCount, 0);
    EXPECT_EQ(screen->_wordCounterLb->text(), "0");
}

TEST_F(PaidMessageScreen, EmojiCodesStopAfterThirtyFiveCharacters)
{
    // 36 + 4 would just fit in 40, yet the code is refused: for emoji the length before the
    // insertion decides.
    screen->_textView->setText(repeated("好", 36));
    pickEmoji("[微笑]");
    EXPECT_EQ(screen->_textView->text(), repeated("好", 36));
    EXPECT_TRUE(shows("字数超过限制!"));

    screen->_textView->setText(repeated("好", 35));
    // The code is 8 units long, so 35 + 8 = 43 and the counter shows 40 - 43 = -3. Deleting
    // removes the whole code, back to 35 with 5 left.
    pickEmoji("[大笑大笑大笑]");
    EXPECT_EQ(screen->_textView->text(), repeated("好", 35) + "[大笑大笑大笑]");
    EXPECT_EQ(screen->wordCount, -3) << "past the limit after an emoji";
    screen->emojiBoardViewDeleteEmoji();
    EXPECT_EQ(screen->wordCount, 5);
}

TEST_F(PaidMessageScreen, TheCounterFollowsTheText)
{
    // 1 + 1 + 2 units leave 36.
    uitest::type(*screen->_textView, "你好😀");
    EXPECT_EQ(screen->_wordCounterLb->text(), "36");
    auto tail = uitest::findByText(*screen->view(), "个字");
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->frame().origin.x, screen->_wordCounterLb->frame().maxX());
}

TEST(OptionBoard, SixItemsFourToARow)
{
    auto board = OptionBoardView::initWithFrame(CGRectMake(0, 0, 320, 216));
    // Columns are 76 apart and rows 87: item 5 is in column 1 of row 1, at 16 + 76 = 92 and 12 +
    // 87 = 99.
    const CGPoint expected[] = {{16, 12}, {92, 12}, {168, 12}, {244, 12}, {16, 99}, {92, 99}};
    for (size_t i = 0; i < OptionBoardView::kItemCount; ++i) {
        auto button = board->viewWithTag(OptionBoardView::kFirstTag + int(i));
        ASSERT_TRUE(button) << i;
        EXPECT_EQ(button->superview()->frame().origin, expected[i]) << i;
        EXPECT_TRUE(uitest::findByText(*button->superview(), board->titleList()[i])) << i;
    }
    EXPECT_EQ(board->titleList()[5], "充值");
}

} // namespace
