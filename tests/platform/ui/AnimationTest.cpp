/*
 * Runs view animations on the manual clock and compares two states of a layer: the model, which
 * takes the end values at once, and the presentation, which moves towards them as time passes.
 * Each test starts a block, advances the main run loop by exact amounts and reads what is shown or
 * which completions have run. Completions come from the run loop and never from inside the call
 * that starts or removes an animation, so a test has to advance the loop to hear them. Positions
 * are centres: a 100 x 100 view at the origin stands at (50, 50).
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CAMediaTimingFunction.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace lumora;

namespace {

TEST(Animation, ModelValuesAtOnceCompletionAfterDelayPlusDuration)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    // Empty until the completion runs, so "not called yet" can be told from "called with false".
    std::optional<bool> finished;
    UIView::animateWithDuration(0.3, 0.2, UIViewAnimationOptionCurveEaseOut, [&] {
        view->setAlpha(0);
        view->setFrame(CGRectMake(0, 50, 100, 100));
    }, [&](bool f) { finished = f; });

    EXPECT_EQ(view->alpha(), 0);
    // The setters ran inside the call, and the model already holds the end although the delay of
    // 0.2 s has not begun to pass.
    EXPECT_EQ(view->frame().origin.y, 50);
    RunLoop::main().advance(seconds(0.1));  // still waiting: the start is shown
    EXPECT_EQ(view->layer().presentationLayer().opacity, 1);
    EXPECT_EQ(view->layer().presentationLayer().position.y, 50);
    // This makes 0.49 s in all, just short of the 0.2 s delay plus 0.3 s duration; the next 0.01 s
    // reaches the end.
    RunLoop::main().advance(seconds(0.39));
    EXPECT_FALSE(finished);
    RunLoop::main().advance(seconds(0.01));
    EXPECT_EQ(finished, true);
}

TEST(Animation, RemovingAnimationsCompletesThemUnfinishedOnce)
{
    auto view = std::make_shared<UIView>();
    auto other = std::make_shared<UIView>();
    int calls = 0;
    std::optional<bool> mine, theirs;
    UIView::animateWithDuration(1.0, [&] { view->setCenter({5, 5}); }, [&](bool f) { mine = f; ++calls; });
    UIView::animateWithDuration(1.0, [&] { other->setCenter({5, 5}); }, [&](bool f) { theirs = f; });

    view->layer().removeAllAnimations();
    EXPECT_EQ(view->layer().presentationLayer().position, CGPointMake(5, 5));  // the end shows at once
    EXPECT_FALSE(mine);  // never inline
    // Goes well past the full second, so a second completion at the planned end would be counted
    // too.
    RunLoop::main().advance(seconds(2));
    EXPECT_EQ(mine, false);
    EXPECT_EQ(calls, 1);
    // The other view's animation was not touched by the removal and finishes normally.
    EXPECT_EQ(theirs, true);
}

TEST(Animation, ABlockThatChangesNothingCompletesOnTheNextTurn)
{
    std::optional<bool> finished;
    // Nothing was animated, so the five seconds are not waited for: a turn that moves the clock by
    // zero is enough.
    UIView::animateWithDuration(5.0, [] {}, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(finished, true);
}

TEST(Animation, CompletionKeepsWhatItCapturesAlive)
{
    std::weak_ptr<UIView> weak;
    bool ran = false;
    {
        auto view = std::make_shared<UIView>();
        weak = view;
        // The change block may capture by reference, as it runs before the call returns. The
        // completion runs after this scope has ended, so it takes its own copy of the pointer, and
        // that copy keeps the view alive until then.
        UIView::animateWithDuration(0.5, [&] { view->setAlpha(0.5); },
                                    [view, &ran](bool) { ran = view->alpha() == 0.5; });
    }
    EXPECT_FALSE(weak.expired());
    RunLoop::main().advance(seconds(0.5));
    EXPECT_TRUE(ran);
}

// An animation delegate that records its did-stop calls in a list that outlives it.
struct StopLog {
    // Points to a list owned by the test, so the entries can still be read after this delegate has
    // been freed.
    std::vector<std::string>* stops;
    void animationDidStop(const std::string& id, bool finished, void*)
    {
        stops->push_back(id + (finished ? " finished" : " removed"));
    }
};

TEST(Animation, BeginCommitBlocksCallTheDelegateTheyKeepAlive)
{
    auto view = std::make_shared<UIView>();
    std::vector<std::string> stops;
    auto log = std::make_shared<StopLog>(StopLog{&stops});
    std::weak_ptr<StopLog> weak = log;
    // The returned callback holds a bare pointer on purpose. Were it to share ownership, the test
    // could not show that the animation itself keeps the delegate alive.
    auto stopped = [](std::shared_ptr<StopLog> l) {
        return [l = l.get()](const std::string& id, bool f, void* c) { l->animationDidStop(id, f, c); };
    };
    UIView::beginAnimations("slide");
    UIView::setAnimationDuration(0.35);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseIn);
    // Settings made between begin and commit belong to the block that is open, so each block below
    // has to name its delegate again.
    UIView::setAnimationDelegate(log);
    UIView::setAnimationDidStopSelector(stopped(log));
    view->setFrame(CGRectMake(320, 0, 320, 480));
    UIView::commitAnimations();

    UIView::beginAnimations("no delegate");  // a selector without a delegate is not called
    UIView::setAnimationDidStopSelector(stopped(log));
    view->setAlpha(0.5);
    UIView::commitAnimations();

    UIView::beginAnimations("removed");
    UIView::setAnimationDelegate(log);
    UIView::setAnimationDidStopSelector(stopped(log));
    view->setCenter({0, 0});
    UIView::commitAnimations();

    log.reset();
    EXPECT_FALSE(weak.expired());
    // The frame made the view 320 x 480, and the third block then put its centre at (0, 0), so its
    // origin lies half its size up and to the left.
    EXPECT_EQ(view->frame().origin, CGPointMake(-160, -240));  // the last model values hold at once
    view->layer().removeAllAnimations();
    RunLoop::main().advance(seconds(0.35));
    // The middle block had a callback but no delegate, so it leaves no entry; the other two report
    // in the order they were begun.
    EXPECT_EQ(stops, (std::vector<std::string>{"slide removed", "removed removed"}));
    EXPECT_TRUE(weak.expired());  // let go once stopped
}

// Takes a copy of what is on screen at the clock's present time, so it has to be called again
// after each advance.
CALayerState shown(const UIView& view)
{
    return view.layer().presentationLayer();
}

// Expected values come from the named curve itself, so the cases check which curve a block uses,
// not the curve's exact shape.
double curveAt(const char* name, double t)
{
    return CAMediaTimingFunction::functionWithName(name)->evaluate(t);
}

// A block on a 100 x 100 view at (0, 0), and where it stands a fraction of the way through.
struct ShownCase {
    const char* name;
    double duration;
    unsigned options;
    std::function<void(UIView&)> change;
    // A share of the duration from 0 to 1, at which check looks at the shown state.
    double fraction;
    std::function<void(const CALayerState&)> check;
};

class BlockAnimationShown : public testing::TestWithParam<ShownCase> {};

TEST_P(BlockAnimationShown, ScreenMovesAlongTheCurveWhileTheModelHoldsTheEnd)
{
    const ShownCase& c = GetParam();
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    UIView::animateWithDuration(c.duration, 0, c.options, [&] { c.change(*view); });
    // Read straight after the block, before any time passes: the model already holds the end,
    // which the later checks compare with.
    const CALayerState end = view->layer().modelLayer();
    RunLoop::main().advance(seconds(c.duration * c.fraction));
    c.check(shown(*view));
    EXPECT_EQ(view->layer().modelLayer().position, end.position);

    // A whole duration on top of the fraction already passed, so the animation is over whatever
    // the fraction was; its keys must then be gone from the layer.
    RunLoop::main().advance(seconds(c.duration));
    EXPECT_EQ(shown(*view).position, end.position);
    EXPECT_EQ(shown(*view).bounds, end.bounds);
    EXPECT_EQ(shown(*view).opacity, end.opacity);
    EXPECT_EQ(shown(*view).backgroundColor, end.backgroundColor);
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

// Each case starts from a centre of (50, 50), full opacity and no background. In the first the
// centre goes from x 50 to 250, so half way it is 150.
const ShownCase kShownCases[] = {
    {"LinearFrameMoveIsHalfWayAtHalfTime", 1.0, UIViewAnimationOptionCurveLinear,
     [](UIView& v) { v.setFrame(CGRectMake(200, 0, 100, 100)); }, 0.5,
     [](const CALayerState& s) { EXPECT_NEAR(s.position.x, 150, 1e-9); }},
    {"EaseInSlideFromTheRightLagsBehind", 0.35, UIViewAnimationOptionCurveEaseIn,
     [](UIView& v) { v.setFrame(CGRectMake(-320, 0, 100, 100)); }, 0.5,
     [](const CALayerState& s) {
         // The centre travels 320 points left, from 50 to -270. At half time a linear move would
         // be at -110; easing in starts slowly, so the view must still be to the right of that.
         EXPECT_NEAR(s.position.x, 50 - 320 * curveAt(kCAMediaTimingFunctionEaseIn, 0.5), 1e-6);
         EXPECT_GT(s.position.x, 50 - 160);
     }},
    {"DefaultCurveEasesInAndOut", 1.0, UIViewAnimationOptionNone,
     [](UIView& v) { v.setCenter({50, 150}); }, 0.25,
     [](const CALayerState& s) {
         // With no curve among the options the block eases in and out. The centre goes down 100
         // points from y 50.
         EXPECT_NEAR(s.position.y, 50 + 100 * curveAt(kCAMediaTimingFunctionEaseInEaseOut, 0.25), 1e-6);
     }},
    {"FadeOutEaseIn", 1.0, UIViewAnimationOptionCurveEaseIn, [](UIView& v) { v.setAlpha(0); }, 0.5,
     [](const CALayerState& s) { EXPECT_NEAR(s.opacity, 1 - curveAt(kCAMediaTimingFunctionEaseIn, 0.5), 1e-6); }},
    {"GrowingBoundsAndTurning", 1.0, UIViewAnimationOptionCurveLinear,
     [](UIView& v) {
         v.setBounds(CGRectMake(0, 0, 200, 50));
         v.setTransform(CGAffineTransformMakeScale(3, 3));
     },
     0.5,
     [](const CALayerState& s) {
         // Size and scale move together, each half way: width 100 to 200 gives 150, height 100 to
         // 50 gives 75, and scale 1 to 3 gives 2.
         EXPECT_NEAR(s.bounds.size.width, 150, 1e-9);
         EXPECT_NEAR(s.bounds.size.height, 75, 1e-9);
         EXPECT_NEAR(s.transform.m11, 2, 1e-9);
     }},
    {"BackgroundColourComesUpFromClear", 1.0, UIViewAnimationOptionCurveLinear,
     [](UIView& v) { v.setBackgroundColor(UIColor::redColor()); }, 0.5,
     [](const CALayerState& s) {
         // From clear to opaque red both the red and the alpha component run from 0 to 1, so each
         // is 0.5 at half time.
         EXPECT_NEAR(s.backgroundColor.red(), 0.5, 1e-6);
         EXPECT_NEAR(s.backgroundColor.alpha(), 0.5, 1e-6);
     }},
};

// The case's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BlockAnimationShown, testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockAnimation, ChangesOutsideABlockOrWithoutDurationShowAtOnce)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    view->setCenter({300, 300});
    // A duration of zero adds no animation: the value is shown without the clock moving.
    UIView::animateWithDuration(0, [&] { view->setAlpha(0.5); });
    EXPECT_EQ(shown(*view).position, CGPointMake(300, 300));
    EXPECT_EQ(shown(*view).opacity, 0.5);
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

TEST(BlockAnimation, ALaterBlockTakesOverFromTheShownValueAndTheFirstEndsUnfinished)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::vector<std::string> ends;
    // Makes a completion that writes its block's name with "yes" for finished or "no" for cut
    // short, so the order of the ends can be read from one list.
    auto record = [&](const char* name) { return [&ends, name](bool f) { ends.push_back(name + std::string(f ? " yes" : " no")); }; };
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
                                [&] { view->setCenter({150, 50}); }, record("first"));
    RunLoop::main().advance(seconds(0.5));
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
                                [&] { view->setCenter({50, 50}); }, record("second"));
    // The first move has gone from 50 half way to 150. The second sets out from this 100 and not
    // from the model's 150, so nothing jumps.
    EXPECT_NEAR(shown(*view).position.x, 100, 1e-9);  // no jump
    RunLoop::main().advance(seconds(0.5));
    // Half way from 100 to 50 is 75; a start from the model value would have given 100 here.
    EXPECT_NEAR(shown(*view).position.x, 75, 1e-9);
    EXPECT_EQ(ends, std::vector<std::string>{"first no"});
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(ends, (std::vector<std::string>{"first no", "second yes"}));
}

TEST(BlockAnimation, ABlockOnAnotherPropertyLeavesARunningMoveAlone)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::vector<bool> ends;
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setCenter({150, 50}); },
                                [&](bool f) { ends.push_back(f); });
    RunLoop::main().advance(seconds(0.5));
    // The fade changes opacity alone, so the move's position animation is not replaced and runs
    // on.
    UIView::animateWithDuration(0.2, [&] { view->setAlpha(0.5); }, [&](bool f) { ends.push_back(f); });
    RunLoop::main().advance(seconds(0.25));
    // The move is at 0.75 s, hence 50 + 75 = 125. The fade began at 0.5 s and lasted 0.2 s, so the
    // single completion heard so far is its own.
    EXPECT_NEAR(shown(*view).position.x, 125, 1e-9);
    EXPECT_EQ(ends, std::vector<bool>{true});
    RunLoop::main().advance(seconds(0.25));
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
}

TEST(BlockAnimation, NestedBlocksEachTimeTheirOwnChanges)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::vector<std::string> ends;
    UIView::beginAnimations("outer");
    UIView::setAnimationDuration(1.0);
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    view->setCenter({150, 50});
    // Opened and closed while the outer block is still open. It times only the fade with its 0.5
    // s, and the move set before it keeps the outer block's one second.
    UIView::animateWithDuration(0.5, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); },
                                [&](bool f) { ends.push_back(f ? "inner yes" : "inner no"); });
    // Any object will do, as the callback ignores it, but without a delegate the callback would
    // not be called. Setting it after the inner block shows that settings go to the outer block
    // again.
    UIView::setAnimationDelegate(std::make_shared<int>());
    UIView::setAnimationDidStopSelector(
        [&](const std::string& id, bool f, void*) { ends.push_back(id + (f ? " yes" : " no")); });
    UIView::commitAnimations();

    RunLoop::main().advance(seconds(0.25));
    // After 0.25 s the inner fade is half way and the outer move a quarter of the way, 50 + 25 =
    // 75.
    EXPECT_NEAR(shown(*view).opacity, 0.5, 1e-9);
    EXPECT_NEAR(shown(*view).position.x, 75, 1e-9);
    RunLoop::main().advance(seconds(0.25));
    EXPECT_EQ(ends, std::vector<std::string>{"inner yes"});
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(ends, (std::vector<std::string>{"inner yes", "outer yes"}));
}

TEST(BlockAnimation, AViewFreedWhileMovingCompletesUnfinishedOnce)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::vector<bool> ends;
    UIView::animateWithDuration(1.0, [&] { view->setFrame(CGRectMake(50, 50, 10, 10)); },
                                [&](bool f) { ends.push_back(f); });
    // Frees the view, as the change block has already run and nothing else owns it. The completion
    // is still owed, once and with false, though two seconds pass.
    view.reset();
    RunLoop::main().advance(seconds(2));
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST(BlockAnimation, TouchesFindTheModelPlaceNotTheShownOne)
{
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto panel = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    root->addSubview(panel);
    UIView::animateWithDuration(1.0, [&] { panel->setFrame(CGRectMake(200, 0, 100, 100)); });
    RunLoop::main().advance(seconds(0.1));
    // After a tenth of the time the panel is still shown near the left, yet the touch finds it at
    // its end place, x 200 to 300. A touch where it is seen goes to the root behind it.
    EXPECT_EQ(root->hitTest({250, 50}, nullptr), panel);
    EXPECT_EQ(root->hitTest({20, 50}, nullptr), root);
}

TEST(BlockAnimation, ARenderMidWayDrawsTheViewWhereItIsShown)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    auto panel = std::make_shared<UIView>(CGRectMake(320, 100, 320, 200));
    panel->setBackgroundColor(UIColor::rgb255(230, 80, 60));
    window->addSubview(panel);
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
                                [&] { panel->setFrame(CGRectMake(0, 100, 320, 200)); });
    // The panel slides from x 320 to 0, so half way its left edge stands at 160 and it covers the
    // right half of the window, from y 100 to 300.
    RunLoop::main().advance(seconds(0.5));

    auto shot = ViewRenderer::render(*window);
    shot->writePNG((std::filesystem::temp_directory_path() / "lumora-ui-slide-midway.png").string());
    // The picture has two pixels to a point, hence the doubled coordinates. x 100 is left of the
    // panel's edge and still white.
    EXPECT_EQ(shot->pixelAt(2 * 100, 2 * 200), 0xFFFFFFFFu);  // left half: not reached yet
    // x 220 lies inside the panel: opaque, with 230, 80 and 60 written in hex as E6, 50 and 3C.
    // The last check, at y 50, is above the panel and white again.
    EXPECT_EQ(shot->pixelAt(2 * 220, 2 * 200), 0xFFE6503Cu);
    EXPECT_EQ(shot->pixelAt(2 * 220, 2 * 50), 0xFFFFFFFFu);
}

} // namespace
