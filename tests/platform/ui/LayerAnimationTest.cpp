/*
 * Plays animations on a view's layer against the main run loop's clock, which stands still until a
 * test moves it on, so each moment is exact and nothing waits in real time. A test adds an
 * animation, advances the clock, then compares what the layer shows (presentationLayer) with the
 * model values the view still reports. Delegates and completions write to logs or flags that the
 * tests read after a turn of the loop. Settings must be made before an animation is added, since
 * the layer runs its own copy.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"
#include "tests/platform/ui/MainClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace lumora;

namespace {

// Records what it hears, in a log that outlives it.
struct Events {
    std::vector<std::string> log;
};

class RecordingDelegate : public CAAnimationDelegate {
public:
    // Holds only a reference, so a test declares its Events before the view or animation that may
    // keep this delegate alive.
    explicit RecordingDelegate(Events& events) : m_events(events) {}
    // The animation is told apart by a value stored under "name", not by its pointer, because the
    // layer runs a copy of what the test added. A test that reads the log therefore sets "name"
    // before adding.
    void animationDidStart(CAAnimation* a) override { m_events.log.push_back("start " + a->valueForKey("name")); }
    void animationDidStop(CAAnimation* a, bool finished) override
    {
        // "stop" stands for an animation that ran to its end, "removed" for one cut short, so a
        // single string checks both the call and its flag.
        m_events.log.push_back((finished ? "stop " : "removed ") + a->valueForKey("name"));
    }

private:
    Events& m_events;
};

// The frame puts the centre at (50, 50), the value from which animations without a fromValue start
// in the tests below.
std::shared_ptr<UIView> square()
{
    return std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
}

// The length of the transformed x axis, which a turn about z leaves alone: scale 3 turned by 90
// degrees has m11 = 0 and m12 = 3, and still gives 3. The sign of a scale is lost.
double scaleOf(const CALayerState& s)
{
    return std::hypot(s.transform.m11, s.transform.m12);
}

// A basic animation, a moment of it and what the layer shows then. The model (centre (50, 50),
// alpha 1, no transform) never changes.
struct BasicCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    // Called inside the test and not while the table is built, so a beginTime taken from
    // CACurrentMediaTime() counts from the moment the animation is added.
    std::function<void(CABasicAnimation&)> setUp;
    // Seconds after adding. As the duration is 1, it is also the number of passes done: 1.5 is
    // half way through the second.
    double at;
    std::function<void(const CALayerState&)> check;
};

class BasicAnimation : public ::testing::TestWithParam<BasicCase> {};

TEST_P(BasicAnimation, PresentationFollowsWhileTheModelStays)
{
    auto view = square();
    auto animation = std::make_shared<CABasicAnimation>();
    // Set before the case's own setUp, which may thus still change it.
    animation->duration = 1;
    GetParam().setUp(*animation);
    view->layer().addAnimation(animation, "a");
    advanceSeconds(GetParam().at);
    GetParam().check(view->layer().presentationLayer());
    EXPECT_EQ(view->center(), (CGPoint{50, 50}));
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_TRUE(view->transform().isIdentity());
}

// With only toValue or byValue the animation starts from the value shown: 50 to 150 gives 100 at
// half time, and 50 plus half of 20 gives 60. Reversing, 1.5 s is half way back from 3 to 1, so 2.
// Repeating for ever, 100000.25 s is a quarter into a pass, so opacity is 0.75 as in the first
// case.
const BasicCase kBasicCases[] = {
    {"FromTo", [](CABasicAnimation& a) { a.keyPath = "opacity"; a.fromValue = 1.0; a.toValue = 0.0; }, 0.25,
     [](const CALayerState& s) { EXPECT_DOUBLE_EQ(s.opacity, 0.75); }},
    {"ToOnlyStartsAtTheShownValue",
     [](CABasicAnimation& a) { a.keyPath = "position"; a.toValue = CGPoint{150, 50}; }, 0.5,
     [](const CALayerState& s) { EXPECT_NEAR(s.position.x, 100, 1e-9); }},
    {"ByOnly", [](CABasicAnimation& a) { a.keyPath = "position.y"; a.byValue = 20.0; }, 0.5,
     [](const CALayerState& s) { EXPECT_NEAR(s.position.y, 60, 1e-9); }},
    {"TimingFunction",
     [](CABasicAnimation& a) {
         // Ease-in starts slowly, so it is below the 0.5 of a linear run at half time. The bound
         // of 0.4 tells the two apart without fixing the curve's exact value.
         a.keyPath = "opacity";
         a.fromValue = 0.0;
         a.toValue = 1.0;
         a.timingFunction = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
     },
     0.5, [](const CALayerState& s) { EXPECT_LT(s.opacity, 0.4); }},
    {"AutoreversesOnTheWayBack",
     [](CABasicAnimation& a) { a.keyPath = "transform.scale"; a.fromValue = 1.0; a.toValue = 3.0; a.autoreverses = true; },
     1.5, [](const CALayerState& s) { EXPECT_NEAR(scaleOf(s), 2, 1e-9); }},
    {"CumulativeRepeatCarriesOn",
     [](CABasicAnimation& a) {
         // Each pass starts where the last one ended: after 1.5 passes the angle is pi/2 + pi/4 =
         // 3 pi/4. Without cumulative it would fall back to pi/4.
         a.keyPath = "transform.rotation.z";
         a.fromValue = 0.0;
         a.toValue = M_PI / 2;
         a.cumulative = true;
         a.repeatCount = 3;
     },
     1.5, [](const CALayerState& s) { EXPECT_NEAR(std::atan2(s.transform.m12, s.transform.m11), 3 * M_PI / 4, 1e-9); }},
    {"RepeatsForever",
     [](CABasicAnimation& a) { a.keyPath = "opacity"; a.fromValue = 1.0; a.toValue = 0.0; a.repeatCount = HUGE_VAL; },
     100000.25, [](const CALayerState& s) { EXPECT_DOUBLE_EQ(s.opacity, 0.75); }},
    {"BeforeTheBeginTimeNothingShows",
     [](CABasicAnimation& a) { a.keyPath = "opacity"; a.toValue = 0.0; a.beginTime = CACurrentMediaTime() + 1; }, 0.5,
     [](const CALayerState& s) { EXPECT_EQ(s.opacity, 1); }},
    {"UnknownKeyPathChangesNothing", [](CABasicAnimation& a) { a.keyPath = "wobble"; a.toValue = 3.0; }, 0.5,
     [](const CALayerState& s) { EXPECT_EQ(s.position, (CGPoint{50, 50})); }},
    {"WrongKindOfValueChangesNothing", [](CABasicAnimation& a) { a.keyPath = "opacity"; a.toValue = CGPoint{1, 1}; },
     0.5, [](const CALayerState& s) { EXPECT_EQ(s.opacity, 1); }},
    {"OverItIsRemovedAndTheModelShows", [](CABasicAnimation& a) { a.keyPath = "opacity"; a.toValue = 0.0; }, 1.0,
     [](const CALayerState& s) { EXPECT_EQ(s.opacity, 1); }},
    {"FillForwardsKeptHoldsTheEnd",
     [](CABasicAnimation& a) {
         // Both settings are needed: the fill mode gives a value after the end, but an animation
         // removed on completion has nothing left to fill with, as the case before this one shows.
         a.keyPath = "opacity";
         a.toValue = 0.2;
         a.fillMode = kCAFillModeForwards;
         a.removedOnCompletion = false;
     },
     5.0, [](const CALayerState& s) { EXPECT_DOUBLE_EQ(s.opacity, 0.2); }},
};

INSTANTIATE_TEST_SUITE_P(Layer, BasicAnimation, ::testing::ValuesIn(kBasicCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayerAnimation, KeyframesFollowKeyTimesAndTheirTimingFunctions)
{
    auto view = square();
    auto bounce = CAKeyframeAnimation::animationWithKeyPath("transform.scale");
    // Four values need four key times but three timing functions, one for each stretch between
    // neighbours.
    bounce->values = {0.01, 1.2, 0.9, 1.0};
    bounce->keyTimes = {0, 0.4, 0.6, 1};
    auto linear = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    bounce->timingFunctions = {linear, linear, CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut)};
    bounce->duration = 0.5;
    view->layer().addAnimation(bounce, "bouce");

    advanceSeconds(0.2);  // key time 0.4
    EXPECT_NEAR(scaleOf(view->layer().presentationLayer()), 1.2, 1e-9);
    advanceSeconds(0.05);  // half way from 1.2 to 0.9
    EXPECT_NEAR(scaleOf(view->layer().presentationLayer()), 1.05, 1e-9);
    advanceSeconds(0.1);  // 0.7: an eased quarter of the last segment is past a linear one
    // Key time 0.7 is (0.7 - 0.6) / 0.4 = a quarter into the last stretch. Linear would give
    // 0.925; ease-out runs ahead early on, and the extra 0.01 keeps rounding from passing for
    // easing.
    EXPECT_GT(scaleOf(view->layer().presentationLayer()), 0.9 + 0.1 * 0.25 + 0.01);
}

TEST(LayerAnimation, KeyframeModes)
{
    // Each call has a view of its own, so no earlier animation mixes in. With a duration of 1,
    // `at` is both the seconds passed and the progress.
    auto valueAt = [](const std::string& mode, std::vector<double> keyTimes, double at) {
        auto view = square();
        auto a = CAKeyframeAnimation::animationWithKeyPath("position.x");
        a->values = {0.0, 10.0, 100.0};
        a->keyTimes = std::move(keyTimes);
        a->calculationMode = mode;
        a->duration = 1;
        view->layer().addAnimation(a);
        advanceSeconds(at);
        double x = view->layer().presentationLayer().position.x;
        return x;
    };
    // Three values without key times sit at 0, 0.5 and 1, so 0.25 is half way from 0 to 10.
    EXPECT_NEAR(valueAt(kCAAnimationLinear, {}, 0.25), 5, 1e-9);          // values evenly spread
    EXPECT_NEAR(valueAt(kCAAnimationLinear, {0, 0.1, 1}, 0.1), 10, 1e-9);  // given key times
    // Two key times cannot serve three values; they are ignored as a whole, not used for the first
    // two.
    EXPECT_NEAR(valueAt(kCAAnimationLinear, {0, 0.9}, 0.25), 5, 1e-9);     // unfit key times: evenly spread
    // A discrete value holds until the next key time, here 0.5, with nothing in between.
    EXPECT_EQ(valueAt(kCAAnimationDiscrete, {}, 0.4), 0);
    // The steps are 10 and 90 long, so a tenth of the time covers the first 10. Had the given key
    // times counted, the result would be 2.
    EXPECT_NEAR(valueAt(kCAAnimationPaced, {0, 0.5, 1}, 0.1), 10, 1e-9);   // paced: time by distance
}

TEST(LayerAnimation, PathIsTravelledAtAnEvenSpeed)
{
    auto view = square();
    auto path = CGPathCreateMutable();
    path->moveToPoint({0, 0});
    path->addLineToPoint({30, 0});
    // With its control point on its start, the curve's height is 10 t * t. Stepping t evenly would
    // give 2.5 at the middle; only measuring along the curve gives 5.
    path->addQuadCurveToPoint({30, 0}, {30, 10});  // a straight curve: 10 long
    auto flight = CAKeyframeAnimation::animationWithKeyPath("position");
    flight->path = path;
    flight->calculationMode = kCAAnimationCubicPaced;
    flight->duration = 1;
    view->layer().addAnimation(flight);

    advanceSeconds(0.5);
    CGPoint p = view->layer().presentationLayer().position;
    EXPECT_NEAR(p.x, 20, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    // 0.875 of the whole length of 40 is 35: the 30 of the line and 5 up the curve. The wider
    // tolerance on y leaves room for an approximate measure of the curve.
    advanceSeconds(0.375);
    p = view->layer().presentationLayer().position;
    EXPECT_NEAR(p.x, 30, 1e-6);
    EXPECT_NEAR(p.y, 5, 0.05);
}

// The flying star of the rooms: children timed inside the group and cut off at its end, one
// stop for the whole group.
TEST(LayerAnimation, GroupTimesItsChildrenAndStopsOnce)
{
    Events events;
    auto view = square();
    auto position = CABasicAnimation::animationWithKeyPath("position");
    position->toValue = CGPoint{50, 200};
    position->duration = 1.5;
    position->fillMode = kCAFillModeForwards;
    auto grow = CABasicAnimation::animationWithKeyPath("transform.scale");
    grow->toValue = 5.0;
    grow->duration = 0.75;
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.5;
    // Counted from the group's start, not from the clock as for an animation added on its own.
    fade->beginTime = 0.75;
    fade->duration = 0.75;
    // There and back takes 1.5 s, from 0.75 to 2.25, so the group's end at 1.6 falls on the way
    // back.
    fade->autoreverses = true;
    auto group = CAAnimationGroup::animation();
    group->animations = {position, fade, grow};
    group->duration = 1.6;
    group->delegate = std::make_shared<RecordingDelegate>(events);
    group->setValue("name", "flight");
    view->layer().addAnimation(group);

    // A quarter of the move's 1.5 s and half of the growth's 0.75 s: y is 87.5, and the scale is 1
    // + 4 * 0.5 = 3.
    advanceSeconds(0.375);
    CALayerState s = view->layer().presentationLayer();
    EXPECT_NEAR(s.position.y, 50 + 150 * 0.25, 1e-9);
    EXPECT_NEAR(scaleOf(s), 3, 1e-9);
    EXPECT_EQ(s.opacity, 1);  // the fade has not begun
    advanceSeconds(0.75);  // 1.125
    s = view->layer().presentationLayer();
    EXPECT_NEAR(scaleOf(s), 1, 1e-9);  // the growth is over and not filled
    // The fade is 0.375 s into its 0.75 s, half way from 1 to 0.5.
    EXPECT_NEAR(s.opacity, 0.75, 1e-9);
    advanceSeconds(0.425);  // 1.55: the position holds its end
    EXPECT_EQ(view->layer().presentationLayer().position, (CGPoint{50, 200}));
    // Two children have run out by now, yet only the group's start is logged: the end of a child
    // is not the end of the group.
    EXPECT_EQ(events.log, (std::vector<std::string>{"start flight"}));
    advanceSeconds(0.05);
    EXPECT_EQ(events.log, (std::vector<std::string>{"start flight", "stop flight"}));
    EXPECT_EQ(view->layer().presentationLayer().position, (CGPoint{50, 50}));
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

TEST(LayerAnimation, RemovingStopsUnfinishedOnTheNextTurnAndLetsTheDelegateGo)
{
    Events events;
    auto view = square();
    std::weak_ptr<CAAnimationDelegate> weakDelegate;
    auto add = [&](const std::string& key) {
        auto a = CABasicAnimation::animationWithKeyPath("opacity");
        a->toValue = 0.0;
        a->duration = 1;
        a->setValue("name", key);
        auto delegate = std::make_shared<RecordingDelegate>(events);
        // Follows the latest delegate only; each add() makes a new one.
        weakDelegate = delegate;
        a->delegate = delegate;
        view->layer().addAnimation(a, key);
    };
    add("one");
    add("two");
    EXPECT_FALSE(weakDelegate.expired());  // only the animation holds it
    // Moves no time on but gives the loop a turn, in which the two starts are delivered.
    advanceSeconds(0);
    view->layer().removeAnimationForKey("one");
    EXPECT_EQ(events.log.size(), 2u);  // never inline
    advanceSeconds(0);
    add("two");  // a second "two" replaces the first
    advanceSeconds(0);
    // The replaced "two" hears of its removal before its successor hears of its start.
    EXPECT_EQ(events.log, (std::vector<std::string>{"start one", "start two", "removed one", "removed two", "start two"}));

    view->layer().removeAllAnimations();
    // Longer than the animation would have lasted, so a second stop for one already removed would
    // show in the count below.
    advanceSeconds(5);
    EXPECT_EQ(events.log.back(), "removed two");
    EXPECT_EQ(events.log.size(), 6u);
    EXPECT_TRUE(weakDelegate.expired());
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

TEST(LayerAnimation, RemoveAllAlsoEndsTheViewsBlockAnimations)
{
    auto view = square();
    // Empty until the completion runs, so "not called" and "called with false" stay apart; an
    // empty optional does not equal false.
    std::optional<bool> finished;
    UIView::animateWithDuration(1, [&] { view->setAlpha(0.5); }, [&](bool f) { finished = f; });
    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->toValue = 6 * M_PI;
    view->layer().addAnimation(spin);
    view->layer().removeAllAnimations();
    advanceSeconds(0);
    EXPECT_EQ(finished, false);
    EXPECT_EQ(view->layer().animationKeys().size(), 0u);
}

TEST(LayerAnimation, TheLayerRunsACopy)
{
    auto view = square();
    auto a = CABasicAnimation::animationWithKeyPath("opacity");
    a->fromValue = 0.0;
    a->toValue = 1.0;
    a->duration = 1;
    view->layer().addAnimation(a, "fade");
    // Were the animation shared, these changes would make it run from 0 to 0 and the opacity below
    // would be 0, not 0.5.
    a->toValue = 0.0;
    a->duration = 10;
    advanceSeconds(0.5);
    EXPECT_DOUBLE_EQ(view->layer().presentationLayer().opacity, 0.5);
    EXPECT_NE(view->layer().animationForKey("fade"), a);
}

TEST(LayerAnimation, AViewThatGoesAwayStopsItsAnimationsUnfinished)
{
    Events events;
    {
        auto view = square();
        auto a = CABasicAnimation::animationWithKeyPath("opacity");
        a->delegate = std::make_shared<RecordingDelegate>(events);
        a->setValue("name", "x");
        view->layer().addAnimation(a);
    }
    advanceSeconds(1);
    // No "start x" comes first: the view was gone before the loop had a turn in which to report
    // the start.
    EXPECT_EQ(events.log, (std::vector<std::string>{"removed x"}));
}

// A delegate or a completion that owns the animated view holds it until the animation stops;
// a run loop emptied before then (between tests) ends the animation, and both go.
TEST(LayerAnimation, EmptyingTheRunLoopFreesAViewItsAnimationsOwnerHolds)
{
    // Closes a ring: the view's layer holds the animation, the animation its delegate, and the
    // delegate the view. Only the end of the animation opens it.
    struct ViewOwner : CAAnimationDelegate {
        std::shared_ptr<UIView> view;
    };
    // Each function gives back a weak pointer and drops its own strong ones, so whatever keeps the
    // view alive afterwards is the animation.
    const std::function<std::weak_ptr<UIView>()> animations[] = {
        [] {
            auto owner = std::make_shared<ViewOwner>();
            owner->view = square();
            auto fade = CABasicAnimation::animationWithKeyPath("opacity");
            fade->toValue = 0.0;
            fade->duration = 1;
            fade->delegate = owner;
            owner->view->layer().addAnimation(fade, "fade");
            return std::weak_ptr<UIView>(owner->view);
        },
        [] {
            auto view = square();
            UIView::animateWithDuration(1, [&] { view->setAlpha(0.5); }, [view](bool) {});
            return std::weak_ptr<UIView>(view);
        },
    };
    for (const auto& animate : animations) {
        const auto view = animate();
        advanceSeconds(0.5);
        // Half way through the view must still live, or its being gone after discardAll() would
        // prove nothing.
        ASSERT_FALSE(view.expired());
        RunLoop::main().discardAll();
        EXPECT_TRUE(view.expired());
    }
}

TEST(LayerAnimation, ModelValuesAreTheViews)
{
    auto view = square();
    view->layer().setPosition({10, 20});
    view->layer().setOpacity(0.3);
    EXPECT_EQ(view->center(), (CGPoint{10, 20}));
    EXPECT_DOUBLE_EQ(view->alpha(), 0.3);

    CATransform3D flip = CATransform3DMakeRotation(0.5, 0, 1, 0);
    // The perspective term, for which a view's affine transform has no place. Setting that
    // transform replaces the layer's whole matrix, so the term goes back to 0.
    flip.m34 = -1 / 500.0;
    view->layer().setTransform(flip);
    EXPECT_EQ(view->layer().transform(), flip);  // depth kept by the layer
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    EXPECT_EQ(view->layer().transform(), CATransform3DMakeScale(2, 2, 1));  // and dropped by the view's
}

// The flip of a card: a view transition in a begin/commit block, stopping with the block.
TEST(LayerAnimation, ViewFlipTransitionRunsWithItsBlock)
{
    auto card = square();
    std::vector<std::string> stops;
    auto owner = std::make_shared<int>();
    UIView::beginAnimations("flip");
    UIView::setAnimationDuration(1.0);
    UIView::setAnimationDelegate(owner);
    UIView::setAnimationDidStopSelector([&](const std::string& id, bool, void*) { stops.push_back(id); });
    // Set before the colour changes, so that the change falls inside the transition.
    UIView::setAnimationTransition(UIViewAnimationTransitionFlipFromLeft, card.get(), true);
    card->setBackgroundColor(UIColor::whiteColor());
    UIView::commitAnimations();

    auto flip = std::dynamic_pointer_cast<CATransition>(card->layer().animationForKey("transition"));
    ASSERT_TRUE(flip);
    EXPECT_EQ(flip->type, kCATransitionFlip);
    EXPECT_EQ(flip->subtype, kCATransitionFromLeft);
    advanceSeconds(0.5);
    EXPECT_TRUE(card->layer().shownTransition());
    EXPECT_TRUE(stops.empty());
    // The block's full second is over, and transition and stop callback end in the same advance.
    advanceSeconds(0.5);
    EXPECT_EQ(stops, (std::vector<std::string>{"flip"}));
    EXPECT_FALSE(card->layer().shownTransition());
}

} // namespace
