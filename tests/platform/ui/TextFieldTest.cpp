/*
 * Checks text fields under simulated touches and typing: focus and the keyboard, delegate approval
 * of edits, password behaviour and removal while editing. The fixture puts two fields in a key
 * window and records keyboard notifications with the keyboard's top edge. First responder and
 * keyboard are shared by the whole process, so the fixture clears them when a test ends.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Allows at most `limit` UTF-16 units and records what it was asked.
struct Limit : UITextFieldDelegate {
    size_t limit = 100;
    std::vector<std::string> log;
    bool textFieldShouldChangeCharactersInRangeReplacementString(UITextField* f, NSRange r,
                                                                  const std::string& s) override
    {
        // Written as location+length:replacement, so "2+2:" is the deletion of two units from
        // position 2.
        log.push_back(std::to_string(r.location) + "+" + std::to_string(r.length) + ":" + s);
        // Asked before the edit is made, so the text is still the old one: its length, less what
        // is replaced, plus what is inserted. With "a中😀" in place, "b" would give 4 - 0 + 1 = 5,
        // over a limit of 4.
        return utf16Length(f->text()) - r.length + utf16Length(s) <= limit;
    }
    void textFieldDidBeginEditing(UITextField*) override { log.push_back("begin"); }
    void textFieldDidEndEditing(UITextField*) override { log.push_back("end"); }
    bool textFieldShouldReturn(UITextField* f) override
    {
        log.push_back("return");
        // Ends editing from inside the callback, which puts "end" after "return" in the log.
        f->resignFirstResponder();
        return true;
    }
};

struct ChangeCounter {
    int count = 0;
    void changed() { ++count; }
};

struct FieldFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<UITextField> name = std::make_shared<UITextField>(CGRectMake(20, 100, 280, 31));
    std::shared_ptr<UITextField> password = std::make_shared<UITextField>(CGRectMake(20, 140, 280, 31));
    std::vector<std::string> keyboard;
    FieldFixture()
    {
        window->makeKeyAndVisible();
        window->addSubview(name);
        window->addSubview(password);
        for (const char* n : {UIKeyboardWillShowNotification, UIKeyboardWillHideNotification}) {
            NotificationCenter::defaultCenter().addObserver(this, [this](const Notification& note) {
                // The frame may be absent from the notification; -1 then marks that in the log.
                const CGRect* end = note.info<CGRect>(UIKeyboardFrameEndUserInfoKey);
                keyboard.push_back(note.name + " " + std::to_string(int(end ? end->origin.y : -1)));
            }, n);
        }
    }
    ~FieldFixture() override
    {
        // The callback captures this object, so it must be unregistered before the object is gone.
        NotificationCenter::defaultCenter().removeObserver(this);
        // A test may have reset one of the pointers. Resigning keeps a focused field and a visible
        // keyboard from carrying over into the next test.
        for (auto& field : {name, password})
            if (field)
                field->resignFirstResponder();
    }
};

TEST_F(FieldFixture, TapBringsTheKeyboardMovingOnKeepsItAndResigningHidesIt)
{
    uitest::tap(*name);
    EXPECT_TRUE(name->isEditing());
    // The keyboard is 216 high in a 568 window, so its top edge is at 352. When hidden, it is
    // reported at 568, just below the screen.
    EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillShowNotification 352"}));
    EXPECT_EQ(UIKeyboard::frame(), CGRectMake(0, 352, 320, 216));

    uitest::tap(*password);
    EXPECT_FALSE(name->isEditing());
    EXPECT_TRUE(password->isEditing());
    // Moving focus from one field to another posts neither a hide nor a second show.
    EXPECT_EQ(keyboard.size(), 1u);

    password->resignFirstResponder();
    EXPECT_EQ(keyboard.back(), "UIKeyboardWillHideNotification 568");
    EXPECT_FALSE(UIKeyboard::isVisible());
}

TEST_F(FieldFixture, EditsAreCountedInUtf16AndTheDelegateMayRefuseThem)
{
    auto limit = std::make_shared<Limit>();
    limit->limit = 4;
    name->setDelegate(limit);
    uitest::type(*name, "a中😀b");  // the emoji is two units: "b" would be the fifth
    EXPECT_EQ(name->text(), "a中😀");
    EXPECT_EQ(limit->log, (std::vector<std::string>{"begin", "0+0:a", "1+0:中", "2+0:😀", "4+0:b"}));

    limit->log.clear();
    // One backward delete removes the whole emoji, both of its units, and never half of it.
    name->deleteBackward();
    EXPECT_EQ(name->text(), "a中");
    EXPECT_EQ(limit->log, (std::vector<std::string>{"2+2:"}));

    limit->log.clear();
    name->pressReturn();
    EXPECT_EQ(limit->log, (std::vector<std::string>{"return", "end"}));
    name->insertText("x");  // not editing: the keys go nowhere
    EXPECT_EQ(name->text(), "a中");
}

TEST_F(FieldFixture, TypingAgainIntoAPasswordReplacesItWhileOtherTextIsAddedTo)
{
    password->setSecureTextEntry(true);
    for (auto& field : {name, password}) {
        SCOPED_TRACE(field->isSecureTextEntry() ? "secure" : "plain");
        uitest::type(*field, "wrong1");
        field->resignFirstResponder();
        // Added after the first round of typing, so it counts only the second: six characters, six
        // events. Replacing the old password adds no event of its own.
        auto changes = std::make_shared<ChangeCounter>();
        field->addTarget(changes, &ChangeCounter::changed, UIControlEventEditingChanged);
        uitest::type(*field, "right2");
        const bool secure = field->isSecureTextEntry();
        EXPECT_EQ(field->text(), secure ? "right2" : "wrong1right2");
        EXPECT_EQ(changes->count, 6);
    }
}

TEST_F(FieldFixture, APasswordOnlyTappedStaysAndOneDeleteEmptiesIt)
{
    password->setSecureTextEntry(true);
    password->setText("remembered");
    uitest::tap(*password);
    EXPECT_EQ(password->text(), "remembered");
    // Focus has to be given up and taken again, so the delete is the first edit of a new session.
    password->resignFirstResponder();
    uitest::tap(*password);
    password->deleteBackward();
    EXPECT_EQ(password->text(), "");
}

TEST_F(FieldFixture, AFieldThatGoesAwayWhileEditingTakesTheKeyboardWithIt)
{
    uitest::tap(*name);
    // The field must leave the window and then lose the fixture's pointer, so that it is destroyed
    // while still editing.
    name->removeFromSuperview();
    name.reset();
    EXPECT_FALSE(UIKeyboard::isVisible());
    EXPECT_EQ(UIResponder::firstResponder(), nullptr);
}

} // namespace
