/*
 * Builds SDL keyboard events by hand and checks what they do to the text being edited and to the
 * device's orientation. Text and editing keys go through one function, which acts on the first
 * responder; Ctrl with an arrow goes through another, which turns the device and the screen on
 * top. Both return whether they used the event, so the tests also cover keys that must be left
 * alone. First responder and device orientation are shared by all tests, so each is put back at
 * the end.
 */
#include "platform/ui/UIDevice.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/KeyInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace lumora;

namespace {

SDL_Event typed(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Stops one byte short of the array; for shorter text strncpy fills up with zeros, which ends
    // the string.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event key(SDL_Keycode code, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = modifiers;
    return e;
}

// A screen that turns to every orientation and notes each turn it is asked to make.
struct TurningScreen : UIViewController, InterfaceRotating {
    std::vector<UIInterfaceOrientation> turns;
    // Says yes here and in the mask below, so the screen itself refuses no turn.
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return UIInterfaceOrientationMaskAll; }
    void willRotateToInterfaceOrientation(UIInterfaceOrientation o, double) override { turns.push_back(o); }
};

struct ReturnCounter : UITextFieldDelegate {
    int returns = 0;
    bool textFieldShouldReturn(UITextField*) override
    {
        ++returns;
        return true;
    }
};

struct NoLineBreaks : UITextViewDelegate {
    bool textViewShouldChangeTextInRangeReplacementText(UITextView*, NSRange, const std::string& s) override
    {
        // Refuses only a lone line break; typed letters and deletions still pass.
        return s != "\n";
    }
};

// No window opens: the events are made here and handed over as the SDL window would.
struct KeyInput : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    KeyInput() { window->makeKeyAndVisible(); }
    ~KeyInput() override
    {
        // A responder left over from one test would take the keys of the next, where nothing
        // should be editing yet.
        if (auto* r = UIResponder::firstResponder())
            r->resignFirstResponder();
    }
};

TEST_F(KeyInput, TypingBackspaceAndReturnReachTheFieldBeingEdited)
{
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
    auto counter = std::make_shared<ReturnCounter>();
    field->setDelegate(counter);
    window->addSubview(field);

    EXPECT_FALSE(deliverKeyEvent(typed("a")));  // nothing is being edited
    ASSERT_TRUE(field->becomeFirstResponder());
    // Backspace removes the whole last character, three bytes in UTF-8, and not just one byte;
    // return is counted by the delegate and adds nothing to the text.
    for (const SDL_Event& e : {typed("h"), typed("i"), typed("你好"), key(SDLK_BACKSPACE), key(SDLK_RETURN)})
        EXPECT_TRUE(deliverKeyEvent(e));
    EXPECT_EQ(field->text(), "hi你");
    EXPECT_EQ(counter->returns, 1);
    EXPECT_FALSE(deliverKeyEvent(key(SDLK_LEFT)));  // keys the phone's keyboard lacks
    EXPECT_EQ(field->text(), "hi你");
}

TEST_F(KeyInput, ReturnInATextViewIsALineBreakItsDelegateMayRefuse)
{
    auto view = std::make_shared<UITextView>(CGRectMake(10, 50, 200, 80));
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    // The keypad's Enter counts as return, hence the second line break.
    for (const SDL_Event& e : {typed("a"), key(SDLK_RETURN), typed("b"), key(SDLK_KP_ENTER)})
        deliverKeyEvent(e);
    EXPECT_EQ(view->text(), "a\nb\n");

    auto refuse = std::make_shared<NoLineBreaks>();
    view->setDelegate(refuse);
    // The refused return leaves "a\\nb\\n", so the backspace takes the final line break. Had the
    // return gone in, that break would still be there.
    deliverKeyEvent(key(SDLK_RETURN));
    deliverKeyEvent(key(SDLK_BACKSPACE));
    EXPECT_EQ(view->text(), "a\nb");
}

TEST_F(KeyInput, CtrlLeftAndRightTurnTheDeviceAndTheTopScreenWithIt)
{
    auto screen = std::make_shared<TurningScreen>();
    window->setRootViewController(screen);
    auto& device = UIDevice::currentDevice();
    // Every expected orientation below builds on the one before, so the starting point has to be
    // fixed.
    device.setOrientation(UIDeviceOrientationPortrait);
    struct Case {
        SDL_Keycode code;
        UIDeviceOrientation after;
    };
    // Four turns to the left go round once; a turn to the right undoes one.
    const Case cases[] = {
        {SDLK_LEFT, UIDeviceOrientationLandscapeLeft},   {SDLK_LEFT, UIDeviceOrientationPortraitUpsideDown},
        {SDLK_LEFT, UIDeviceOrientationLandscapeRight},  {SDLK_LEFT, UIDeviceOrientationPortrait},
        {SDLK_RIGHT, UIDeviceOrientationLandscapeRight}, {SDLK_RIGHT, UIDeviceOrientationPortraitUpsideDown},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(deliverRotationKey(key(c.code, KMOD_LCTRL)));
        EXPECT_EQ(device.orientation(), c.after);
    }
    // A device turned left shows the interface's right side up.
    ASSERT_FALSE(screen->turns.empty());
    EXPECT_EQ(screen->turns.front(), UIInterfaceOrientationLandscapeRight);
    // One notice per key press: the screen is told of all six turns, upside down included.
    EXPECT_EQ(screen->turns.size(), std::size(cases));

    // Without Ctrl the arrows turn nothing; other keys and typing are not turns.
    for (const SDL_Event& e : {key(SDLK_LEFT), key(SDLK_RIGHT), key(SDLK_UP, KMOD_RCTRL), typed("a")})
        EXPECT_FALSE(deliverRotationKey(e));
    // Still where the last case left it, so the refused keys had no effect.
    EXPECT_EQ(device.orientation(), UIDeviceOrientationPortraitUpsideDown);
    device.setOrientation(UIDeviceOrientationPortrait);
}

} // namespace
