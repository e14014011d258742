/*
 * Drives gesture recognizers with simulated fingers and a run loop clock moved by hand, then
 * compares what happened with an ordered list of strings. The panel's own touch callbacks and the
 * recognizers' actions append to the same list in the log, so the order shows whether the view
 * lost its touch before an action ran. Each recognizer is made through the fixture, which wires
 * target and delegate before attaching it to the panel. Taking the list empties it, so a later
 * check sees only newer entries.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Records the states its recognizers report, and whether the view's own touches ended or were
// cancelled.
struct GestureLog : UIGestureRecognizerDelegate {
    std::vector<std::string> events;
    // Read at each question, so a test can flip it between two touches; on false the recognizer
    // stays silent and the view keeps its touch.
    bool allowBegin = true;
    bool together = false;
    // Takes the base class, so one action serves every recognizer type the fixture adds.
    void recognized(UIGestureRecognizer* r) { events.push_back("state " + std::to_string(r->state())); }
    void pressed() { events.push_back("button"); }
    bool gestureRecognizerShouldBegin(UIGestureRecognizer*) override { return allowBegin; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer*,
                                                                             UIGestureRecognizer*) override
    {
        return together;
    }
};

class GesturePanel : public UIView {
public:
    GesturePanel(const CGRect& frame, std::vector<std::string>& log) : UIView(frame), m_log(log) {}
    void touchesEnded(const UITouchSet&, UIEvent*) override { m_log.push_back("view ended"); }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { m_log.push_back("view cancelled"); }

private:
    // Borrowed from the log, which must outlive the panel.
    std::vector<std::string>& m_log;
};

struct GestureFixture : testing::Test {
    // Must stay the first member: the panel's initializer below takes a reference to this log's
    // list, and members are built in declaration order.
    std::shared_ptr<GestureLog> log = std::make_shared<GestureLog>();
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<GesturePanel> panel = std::make_shared<GesturePanel>(CGRectMake(0, 100, 320, 200), log->events);
    GestureFixture()
    {
        window->makeKeyAndVisible();
        window->addSubview(panel);
    }
    template <class R>
    std::shared_ptr<R> add()
    {
        auto r = std::make_shared<R>();
        r->addTarget(log, &GestureLog::recognized);
        r->setDelegate(log);
        panel->addGestureRecognizer(r);
        return r;
    }
    std::vector<std::string> take() { return std::exchange(log->events, {}); }
};

TEST_F(GestureFixture, TapTakesTheTouchFromTheViewAndAMoveIsNoTap)
{
    auto tap = add<UITapGestureRecognizer>();
    uitest::tap(*panel);
    // The cancel comes first: the view has already lost the touch when the action runs.
    EXPECT_EQ(take(), (std::vector<std::string>{"view cancelled", "state 3"}));
    EXPECT_EQ(tap->state(), UIGestureRecognizerStatePossible);  // ready for the next one

    uitest::drag(*panel, {100, 100}, {140, 100});
    EXPECT_EQ(take(), (std::vector<std::string>{"view ended"}));

    log->allowBegin = false;
    uitest::tap(*panel);
    EXPECT_EQ(take(), (std::vector<std::string>{"view ended"}));
}

TEST_F(GestureFixture, AButtonKeepsItsTapFromTheRecognizerAbove)
{
    add<UITapGestureRecognizer>();
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(10, 10, 80, 40));
    button->addTarget(log, &GestureLog::pressed, UIControlEventTouchUpInside);
    panel->addSubview(button);
    // The recognizer sits on the button's superview, so this touch could reach both; the single
    // entry shows that the panel got neither the tap nor the touch.
    uitest::tap(*button);
    EXPECT_EQ(take(), (std::vector<std::string>{"button"}));
}

TEST_F(GestureFixture, LongPressBeginsOnTheClockThenChangesAndEnds)
{
    add<UILongPressGestureRecognizer>();
    {
        uitest::Finger finger(*panel, {50, 50});
        // Together the two advances make 0.5 s: nothing may happen at 0.4 s, and the press begins
        // at 0.5 s without the finger moving.
        RunLoop::main().advance(seconds(0.4));
        EXPECT_TRUE(log->events.empty());
        RunLoop::main().advance(seconds(0.1));
        // Looks without taking, so these two entries appear again in the check after the lift.
        EXPECT_EQ(log->events, (std::vector<std::string>{"view cancelled", "state 1"}));  // from the clock
        finger.move({80, 50});
        finger.lift();
    }
    EXPECT_EQ(take(), (std::vector<std::string>{"view cancelled", "state 1", "state 2", "state 3"}));

    uitest::Finger early(*panel, {50, 50});
    early.move({70, 50});  // moved too far before the press was long enough
    // Long enough for a press, yet none begins: the early move has ruled it out for the rest of
    // this touch.
    RunLoop::main().advance(seconds(1));
    early.lift();
    EXPECT_EQ(take(), (std::vector<std::string>{"view ended"}));
}

TEST_F(GestureFixture, SwipeRecognizesOnlyItsDirection)
{
    auto swipe = add<UISwipeGestureRecognizer>();
    // Directions are bits, so one recognizer can accept several.
    swipe->setDirection(UISwipeGestureRecognizerDirectionLeft | UISwipeGestureRecognizerDirectionUp);
    struct Case {
        CGPoint from, to;
        bool recognized;
    };
    const Case cases[] = {
        {{200, 100}, {100, 100}, true},   // left
        {{100, 160}, {100, 60}, true},    // up
        {{200, 100}, {260, 100}, false},  // right
        {{200, 100}, {170, 100}, false},  // too short
        {{200, 100}, {120, 40}, false},   // diagonal: neither axis leads
    };
    for (const Case& c : cases) {
        uitest::drag(*panel, c.from, c.to);
        auto events = take();
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        // Counts only the recognitions, because the view's own entries are in the list too.
        EXPECT_EQ(std::count(events.begin(), events.end(), "state 3"), c.recognized ? 1 : 0);
    }
}

// Moves of 30 pt every 0.1 s on the clock: the pan reports where the finger is from its start
// and how fast it went, and an instant drag has no velocity.
TEST_F(GestureFixture, PanTracksTranslationAndVelocityThroughItsStates)
{
    auto pan = add<UIPanGestureRecognizer>();
    std::vector<CGPoint> translations;
    struct Watch {
        // Refers to the test's vector, so the entries can be read there without going through the
        // watcher.
        std::vector<CGPoint>& seen;
        void moved(UIPanGestureRecognizer* p) { seen.push_back(p->translationInView(nullptr)); }
    };
    auto watch = std::make_shared<Watch>(Watch{translations});
    // A second target beside the log; both are told of each state.
    pan->addTarget(watch, &Watch::moved);

    uitest::Finger finger(*panel, {100, 100});
    RunLoop::main().advance(seconds(0.1));
    finger.move({105, 100});  // under the minimum distance: not yet a pan
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible);
    // Translation counts from the touch-down at (100, 100), not from where the pan began: (135,
    // 90) gives (35, -10) and (165, 90) gives (65, -10). The last step of 30 points in 0.1 s makes
    // 300 points a second.
    for (CGFloat x : {135, 165}) {
        RunLoop::main().advance(seconds(0.1));
        finger.move({x, 90});
    }
    EXPECT_EQ(translations, (std::vector<CGPoint>{{35, -10}, {65, -10}}));
    EXPECT_DOUBLE_EQ(pan->velocityInView(nullptr).x, 300);
    // Makes the current point (165, 90) the new origin, so lifting at (170, 90) reports (5, 0).
    pan->setTranslation({0, 0}, nullptr);
    finger.lift({170, 90});
    EXPECT_EQ(translations.back(), CGPointMake(5, 0));
    EXPECT_EQ(take(), (std::vector<std::string>{"view cancelled", "state 1", "state 2", "state 3"}));

    uitest::drag(*panel, {100, 100}, {104, 104});  // too short
    EXPECT_EQ(take(), (std::vector<std::string>{"view ended"}));
    log->allowBegin = false;
    uitest::drag(*panel, {100, 100}, {200, 100});
    EXPECT_EQ(take(), (std::vector<std::string>{"view ended"}));
    EXPECT_EQ(pan->velocityInView(nullptr), CGPointMake(0, 0));
}

// Two recognizers on one touch: the first to recognize wins, unless a delegate lets both run.
TEST_F(GestureFixture, ALongPressInProgressKeepsAPanFromBeginningUnlessBothMayRun)
{
    for (bool together : {false, true}) {
        SCOPED_TRACE(together);
        log->together = together;
        add<UIPanGestureRecognizer>();
        add<UILongPressGestureRecognizer>();
        uitest::Finger finger(*panel, {100, 100});
        // Well past the press time, so the long press is already under way when the finger moves
        // far enough for a pan.
        RunLoop::main().advance(seconds(1));
        finger.move({130, 100});
        finger.lift({130, 100});
        auto events = take();
        // A recognizer that ran to its end reports state 3 once: the long press alone gives 1,
        // both together give 2.
        EXPECT_EQ(std::count(events.begin(), events.end(), "state 3"), together ? 2 : 1);
        // Walks a copy, since each removal changes the panel's own list. Without the removal the
        // second round would run with four recognizers.
        for (auto& r : std::vector(panel->gestureRecognizers()))
            panel->removeGestureRecognizer(r.get());
    }
}

} // namespace
