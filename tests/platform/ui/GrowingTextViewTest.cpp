/*
 * Types into a growing text input and checks its height, its scroll position and what its delegate
 * hears. The listener writes each callback as a string, so one comparison covers the order, the
 * new height and the height the frame still had. Growth is tested up to the two-line limit, then
 * scrolling beyond it and the return to one line. The return key is tested with a delegate that
 * ends editing, one that keeps it open, and none.
 */
#include "platform/ui/GrowingTextView.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Records the heights it is told and the return keys it is asked about.
struct Listener : GrowingTextViewDelegate {
    std::vector<std::string> log;
    // The answer to the return key: true ends editing, false leaves it open, and in both cases no
    // line break enters the text.
    bool endOnReturn = true;
    void growingTextViewDidBeginEditing(GrowingTextView*) override { log.push_back("begin"); }
    bool growingTextViewShouldReturn(GrowingTextView*) override
    {
        log.push_back("return");
        return endOnReturn;
    }
    void growingTextViewWillChangeHeight(GrowingTextView* v, CGFloat height) override
    {
        // Reads the frame during the call, which shows that the old height is still in place when
        // the warning comes.
        log.push_back("will " + std::to_string(int(height)) + " from " + std::to_string(int(v->frame().height())));
    }
    void growingTextViewDidChangeHeight(GrowingTextView* v, CGFloat height) override
    {
        log.push_back("did " + std::to_string(int(height)));
    }
};

// A chat input of one to two lines, 31 points high at one line, with 5 points of inset.
struct GrowingFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<GrowingTextView> input = std::make_shared<GrowingTextView>(CGRectMake(5, 35, 235, 31));
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // Measured with the font the input is given below, so the expected heights follow whatever
    // font the machine supplies.
    const CGFloat line = TextLayout::measure(" ", {UIFont::systemFontOfSize(15)}).height;
    GrowingFixture()
    {
        window->makeKeyAndVisible();
        window->addSubview(input);
        input->setContentInset(UIEdgeInsetsMake(5, 5, 5, 5));
        input->setFont(UIFont::systemFontOfSize(15));
        input->setMaxNumberOfLines(2);
        input->setDelegate(listener);
    }
    // The destructor body runs before the members go, so editing ends while the window and the
    // listener still exist.
    ~GrowingFixture() override { input->resignFirstResponder(); }
    std::vector<std::string> take() { return std::exchange(listener->log, {}); }
    // Cuts to whole points just as the listener does, so fractional line heights compare equal.
    std::string heights(CGFloat from, CGFloat to)
    {
        return "will " + std::to_string(int(to)) + " from " + std::to_string(int(from));
    }
};

TEST_F(GrowingFixture, GrowsALineAtATimeUpToTheMaximumThenScrollsAndShrinksWhenCleared)
{
    uitest::type(*input->internalTextView(), "一二三四五六七八九十");  // one line
    EXPECT_EQ(take(), std::vector<std::string>{"begin"});
    // Only the text grows by a line; the insets are already in the 31 points.
    const CGFloat two = 31 + line;
    auto inner = input->internalTextView();
    // The 21-point box is about a line high: the text's inset gives way to the line.
    EXPECT_EQ(inner->textContainerInset().top, 0);
    EXPECT_EQ(inner->contentOffset(), CGPointMake(0, 0));

    uitest::type(*input->internalTextView(), "一二三四五");  // wraps onto a second line
    auto log = take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log, (std::vector<std::string>{heights(31, two), "did " + std::to_string(int(two))}));
    EXPECT_EQ(input->frame(), CGRectMake(5, 35, 235, two));  // the top stays
    // The insets take 5 points from each side: 235 - 10 = 225 wide, and 10 less than the outer
    // height.
    EXPECT_EQ(input->internalTextView()->frame(), CGRectMake(5, 5, 225, two - 10));
    EXPECT_EQ(input->internalTextView()->contentOffset(), CGPointMake(0, 0));

    // The height is at its limit, so the delegate hears nothing and the text scrolls instead.
    uitest::type(*input->internalTextView(), "一二三四五六七八九十一二三四五");  // a third line
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(input->frame().height(), two);
    EXPECT_GT(inner->contentOffset().y, 0);
    // Scrolled exactly to the end, so the line being typed is in view.
    EXPECT_EQ(inner->contentOffset().y, inner->contentSize().height - inner->bounds().height());

    input->clearText();
    EXPECT_EQ(take(), (std::vector<std::string>{heights(two, 31), "did 31"}));
    EXPECT_EQ(inner->contentOffset(), CGPointMake(0, 0));
}

TEST_F(GrowingFixture, TheReturnKeyIsTheDelegatesAndNeverALineBreak)
{
    uitest::type(*input->internalTextView(), "你好\n");
    EXPECT_EQ(take(), (std::vector<std::string>{"begin", "return"}));
    EXPECT_EQ(input->text(), "你好");
    EXPECT_FALSE(input->isEditing());

    listener->endOnReturn = false;
    // The previous return ended editing, so typing has to begin it again; this time the answer
    // false keeps it open.
    uitest::type(*input->internalTextView(), "\n");
    EXPECT_EQ(input->text(), "你好");
    EXPECT_TRUE(input->isEditing());

    input->setDelegate(std::weak_ptr<GrowingTextViewDelegate>());  // without a delegate it is a line break
    uitest::type(*input->internalTextView(), "\n");
    EXPECT_EQ(input->text(), "你好\n");
}

} // namespace
