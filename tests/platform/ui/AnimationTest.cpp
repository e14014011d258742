#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include <optional>

using namespace lumora;

namespace {

TEST(Animation, ModelValuesAtOnceCompletionAfterDelayPlusDuration)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::optional<bool> finished;
    UIView::animateWithDuration(0.3, 0.2, UIViewAnimationOptionCurveEaseOut, [&] {
        view->setAlpha(0);
        view->setFrame(CGRectMake(0, 50, 100, 100));
    }, [&](bool f) { finished = f; });

    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame().origin.y, 50);
    RunLoop::main().advance(seconds(0.49));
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
    EXPECT_FALSE(mine);  // never inline
    RunLoop::main().advance(seconds(2));
    EXPECT_EQ(mine, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(theirs, true);
}

TEST(Animation, ABlockThatChangesNothingCompletesOnTheNextTurn)
{
    std::optional<bool> finished;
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
        UIView::animateWithDuration(0.5, [&] { view->setAlpha(0.5); },
                                    [view, &ran](bool) { ran = view->alpha() == 0.5; });
    }
    EXPECT_FALSE(weak.expired());
    RunLoop::main().advance(seconds(0.5));
    EXPECT_TRUE(ran);
}

// An animation delegate that records its did-stop calls in a list that outlives it.
struct StopLog {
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
    auto stopped = [](std::shared_ptr<StopLog> l) {
        return [l = l.get()](const std::string& id, bool f, void* c) { l->animationDidStop(id, f, c); };
    };
    UIView::beginAnimations("slide");
    UIView::setAnimationDuration(0.35);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseIn);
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
    EXPECT_EQ(view->frame().origin, CGPointMake(-160, -240));  // the last model values hold at once
    view->layer().removeAllAnimations();
    RunLoop::main().advance(seconds(0.35));
    EXPECT_EQ(stops, (std::vector<std::string>{"slide removed", "removed removed"}));
    EXPECT_TRUE(weak.expired());  // let go once stopped
}

} // namespace
