/*
 * Checks which object receives a touch and how an unhandled one climbs the responder chain, from
 * the touched view through its parents to the view controller. ResponderRecorder can wrap a view
 * or a controller and logs the calls that reach it. One test drives it with a simulated drag, the
 * other with direct touch calls on the window.
 */
#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Records the touch calls that reach it, with the touch's location in its own coordinates.
template <class Base>
class ResponderRecorder : public Base {
public:
    using Base::Base;
    std::vector<std::string> calls;
    CGPoint lastLocation;

    void touchesBegan(const UITouchSet& t, UIEvent* e) override { note("began", t); }
    void touchesMoved(const UITouchSet& t, UIEvent* e) override { note("moved", t); }
    void touchesEnded(const UITouchSet& t, UIEvent* e) override { note("ended", t); }

private:
    // The overrides end here without calling Base, so a recorded touch climbs no further. The
    // location is read just for views, because locationInView takes a view and a controller is
    // none; its lastLocation stays unset.
    void note(const char* what, const UITouchSet& t)
    {
        calls.push_back(what);
        if constexpr (std::is_base_of_v<UIView, Base>)
            lastLocation = t.front()->locationInView(this);
    }
};

class RecordingController : public ResponderRecorder<UIViewController> {
public:
    void loadView() override { setView(std::make_shared<UIView>(CGRectMake(0, 0, 320, 480))); }
};

TEST(Responder, UnhandledTouchesClimbToTheOwningController)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    auto controller = std::make_shared<RecordingController>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    auto panel = std::make_shared<UIView>(CGRectMake(0, 100, 320, 100));
    auto leaf = std::make_shared<UIView>(CGRectMake(10, 10, 50, 50));
    controller->view()->addSubview(panel);
    panel->addSubview(leaf);

    EXPECT_EQ(leaf->nextResponder(), panel.get());
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
    EXPECT_EQ(controller->nextResponder(), window.get());

    // Leaf and panel are plain views that let the touch pass, so the controller hears it. The last
    // argument splits the drag into two steps, hence two "moved" calls.
    uitest::drag(*leaf, {5, 5}, {25, 5}, 2);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
}

TEST(Responder, AViewThatHandlesTouchesStopsThemWithItsOwnCoordinates)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto catcher = std::make_shared<ResponderRecorder<UIView>>(CGRectMake(100, 100, 100, 100));
    auto child = std::make_shared<UIView>(CGRectMake(20, 20, 30, 30));
    catcher->addSubview(child);
    window->addSubview(catcher);

    // The child covers 120 to 150 in window coordinates both ways, so this point hits it rather
    // than the catcher.
    auto touch = window->touchDown({125, 130});
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->view(), child);
    window->touchUp(touch, {140, 150});
    EXPECT_EQ(catcher->calls, (std::vector<std::string>{"began", "ended"}));
    // The touch was lifted at (140, 150), which is (40, 50) from the catcher's corner at (100,
    // 100), not from the child's.
    EXPECT_EQ(catcher->lastLocation, CGPointMake(40, 50));

    EXPECT_EQ(window->touchDown({10, 10})->view(), window);
    EXPECT_EQ(window->touchDown({400, 10}), nullptr);  // outside the window: nothing is touched
}

} // namespace
