/*
 * Drives a UITextView inside a key window by taps, simulated typing and direct edit calls, and
 * checks the resulting text, focus, delegate calls and notifications. The fixture wires a
 * recording delegate to the view and turns keyboard notifications into strings, so most checks
 * compare ordered logs. Keyboard and notification centre are reached through static functions, so
 * the fixture has to undo its registrations and give up focus when a test ends.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Records what it is asked and told; refuses replacements that contain `refused`.
struct TextViewRecorder : UITextViewDelegate {
    // A control character that no test types, so edits are allowed until a test sets another
    // value. It must not be set to an empty string, which find() locates in any text, so that
    // every edit would be refused.
    std::string refused = "\x01";
    std::vector<std::string> log;
    bool textViewShouldChangeTextInRangeReplacementText(UITextView*, NSRange r, const std::string& s) override
    {
        // Logged before the answer is worked out, so refused edits appear too. Deleting two units
        // at 1 gives "1+2:", with nothing after the colon.
        log.push_back(std::to_string(r.location) + "+" + std::to_string(r.length) + ":" + s);
        return s.find(refused) == std::string::npos;
    }
    void textViewDidChange(UITextView* v) override { log.push_back("changed " + v->text()); }
    void textViewDidBeginEditing(UITextView*) override { log.push_back("begin"); }
    void textViewDidEndEditing(UITextView*) override { log.push_back("end"); }
};

struct TextViewFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<UITextView> view = std::make_shared<UITextView>(CGRectMake(10, 100, 300, 120));
    std::shared_ptr<TextViewRecorder> delegate = std::make_shared<TextViewRecorder>();
    std::vector<std::string> keyboard;
    TextViewFixture()
    {
        window->makeKeyAndVisible();
        window->addSubview(view);
        view->setDelegate(delegate);
        for (const char* n : {UIKeyboardWillShowNotification, UIKeyboardWillHideNotification}) {
            // Registered under the fixture's address, so one removeObserver(this) drops both
            // registrations.
            NotificationCenter::defaultCenter().addObserver(this, [this](const Notification& note) {
                // Only the top edge of the end frame is kept, and -1 stands for a notification
                // without a frame.
                const CGRect* end = note.info<CGRect>(UIKeyboardFrameEndUserInfoKey);
                keyboard.push_back(note.name + " " + std::to_string(int(end ? end->origin.y : -1)));
            }, n);
        }
    }
    ~TextViewFixture() override
    {
        // Unsubscribing comes before giving up focus: resigning can post notifications, and an
        // observer added by a test body may refer to locals that are already gone.
        NotificationCenter::defaultCenter().removeObserver(this);
        view->resignFirstResponder();
    }
};

TEST_F(TextViewFixture, EditingBringsTheKeyboardAndEndingHidesItTellingTheDelegate)
{
    uitest::tap(*view);
    EXPECT_TRUE(view->isFirstResponder());
    // In the window of 568 points, a top edge at 352 leaves 216 points for the keyboard; once
    // hidden it sits at 568, just below the window.
    EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillShowNotification 352"}));

    view->resignFirstResponder();
    EXPECT_EQ(keyboard.back(), "UIKeyboardWillHideNotification 568");
    EXPECT_FALSE(UIKeyboard::isVisible());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(TextViewFixture, AViewThatIsNotEditableTakesNoFocusAndNoText)
{
    view->setEditable(false);
    uitest::type(*view, "hi");
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(view->text(), "");
    EXPECT_TRUE(keyboard.empty());
}

// The delegate sees each edit as a range in UTF-16 units: 你 and 好 count one unit each, an
// emoji two, and a selection bound inside an emoji moves to its start.
TEST_F(TextViewFixture, EditsReachTheDelegateAsUtf16Ranges)
{
    struct Case {
        const char* text;
        NSRange selection;
        const char* typed;  // nullptr: delete backward
        const char* asked;
        const char* result;
    };
    // In "a😀b" the emoji holds units 1 and 2, so deleting at 3 removes 1+2, while a caret at 2
    // falls inside it and typing goes in at 1. An empty `asked` means the delegate must hear
    // nothing, as when deleting at the very start.
    const Case cases[] = {
        {"你好", {2, 0}, "!", "2+0:!", "你好!"},
        {"你好", {1, 0}, "们", "1+0:们", "你们好"},
        {"a😀b", {3, 0}, nullptr, "1+2:", "ab"},
        {"a😀b", {2, 0}, "x", "1+0:x", "ax😀b"},
        {"😀😀\n你", {2, 3}, "好", "2+3:好", "😀好你"},
        {"你\n😀", {4, 0}, nullptr, "2+2:", "你\n"},
        {"你好", {0, 0}, nullptr, "", "你好"},
    };
    uitest::tap(*view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view->setText(c.text);
        view->setSelectedRange(c.selection);
        // Drops the "begin" from the tap and whatever setting up the text and selection logged,
        // leaving only the edit.
        delegate->log.clear();
        if (c.typed)
            view->insertText(c.typed);
        else
            view->deleteBackward();
        EXPECT_EQ(view->text(), c.result);
        std::vector<std::string> expected;
        if (*c.asked)
            expected = {c.asked, std::string("changed ") + c.result};
        EXPECT_EQ(delegate->log, expected);
    }
}

TEST_F(TextViewFixture, ARefusedEditLeavesTheTextAndSaysNothingChanged)
{
    int notes = 0;
    NotificationCenter::defaultCenter().addObserver(this, [&](const Notification&) { ++notes; },
                                                    UITextViewTextDidChangeNotification);
    delegate->refused = "@";
    uitest::type(*view, "a😀@b");
    EXPECT_EQ(view->text(), "a😀b");
    EXPECT_EQ(view->selectedRange(), (NSRange{4, 0}));
    EXPECT_EQ(notes, 3);
    // Entry 0 is "begin", and the two accepted edits before it take two entries each, so the
    // refused "@" is entry 5. It adds no "changed" entry, so "b" follows at 6, still at location
    // 3.
    EXPECT_EQ(delegate->log[5], "3+0:@");
    EXPECT_EQ(delegate->log[6], "3+0:b");
}

} // namespace
