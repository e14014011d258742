/*
 * Checks how screens are made, kept and dropped by key, mostly through the app delegate and once
 * on a bare registry. Showing a key makes its screen on first use and returns the same object
 * afterwards, while reading a key never makes one. Setting a key to null drops the screen,
 * although a running animation can keep the object alive a little longer.
 */
#include "account/LoginViewController.h"
#include "home/TopViewController.h"
#include "recharge/LMPayByAllViewController.h"
#include "shell/app/LumoraAppDelegate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <typeinfo>

#include "platform/foundation/RunLoop.h"

using namespace lumora;

TEST(ScreenRegistry, KeepsAScreenUntilItsKeyIsSetToNil)
{
    LumoraAppDelegate app;
    auto first = app.showViewController("topViewController");
    ASSERT_TRUE(std::dynamic_pointer_cast<TopViewController>(first));
    EXPECT_EQ(app.showViewController("topViewController"), first);
    EXPECT_EQ(app.valueForKey("topViewController"), first);

    app.setValue(nullptr, "topViewController");
    EXPECT_EQ(app.valueForKey("topViewController"), nullptr);
    auto second = app.showViewController("topViewController");
    // The first screen is still held by this test, so its address can't be reused and the two
    // pointers differ only if a new screen was made.
    EXPECT_NE(second, first);
    EXPECT_NE(second, nullptr);
}

TEST(ScreenRegistry, ReadingAKeyDoesNotMakeTheScreen)
{
    LumoraAppDelegate app;
    EXPECT_EQ(app.valueForKey("lMPayByAllViewController"), nullptr);
    auto hub = app.showViewController<LMPayByAllViewController>("lMPayByAllViewController");
    EXPECT_NE(hub, nullptr);
}

// Every key makes a screen of the class named by the key with its first letter upper-cased.
TEST(ScreenRegistry, EachKeyMakesTheClassItNames)
{
    LumoraAppDelegate app;
    for (const auto& key : ScreenRegistry::keys()) {
        auto screen = app.showViewController(key);
        ASSERT_NE(screen, nullptr) << key;
        std::string className = key;
        className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
        // typeid applied to a reference to a polymorphic object gives the class actually made. Its
        // name may be mangled, so the class name is searched for inside it rather than compared
        // whole.
        const auto& made = *screen;
        EXPECT_NE(std::string(typeid(made).name()).find(className), std::string::npos) << key;
    }
}

TEST(ScreenRegistry, AnUnknownKeyGivesNoScreenAndKeepsNothing)
{
    LumoraAppDelegate app;
    EXPECT_EQ(app.showViewController("noSuchViewController"), nullptr);
    // Storing under an unknown key is ignored, so even a valid screen can't be read back.
    app.setValue(std::make_shared<TopViewController>(), "noSuchViewController");
    EXPECT_EQ(app.valueForKey("noSuchViewController"), nullptr);
}

TEST(ScreenRegistry, ADroppedScreenLivesUntilItsSlideOutHasEnded)
{
    ScreenRegistry registry;
    // Weak pointers let the test watch the screens without keeping them alive. The view held below
    // is a strong reference to the view alone, not to its controller.
    std::weak_ptr<UIViewController> sliding = registry.show("aboutViewController");
    std::weak_ptr<UIViewController> still = registry.show("feedbackViewController");
    auto view = sliding.lock()->view();
    still.lock()->view();
    bool heardEnd = false;
    // The completion records whether the screen was still alive when the animation ended, so a
    // screen released too early leaves heardEnd false.
    UIView::animateWithDuration(
        0.3, [&] { view->setFrame(CGRectMake(320, 0, 320, 480)); },
        [&, sliding](bool) { heardEnd = !sliding.expired(); });

    registry.setValue("aboutViewController", nullptr);
    registry.setValue("feedbackViewController", nullptr);
    EXPECT_FALSE(registry.value("aboutViewController")) << "the key reads as dropped at once";
    EXPECT_TRUE(still.expired()) << "a screen at rest goes at once";
    EXPECT_FALSE(sliding.expired());
    // 400 ms takes the clock past the 0.3-second animation, after which nothing may hold the
    // screen any longer.
    RunLoop::main().advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(heardEnd);
    EXPECT_TRUE(sliding.expired());
}
