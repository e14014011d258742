/*
 * Drives view animations and gift effects by hand: a test starts one, advances RunLoop::main() by
 * a chosen number of seconds and looks at frames, the view tree and callbacks. Frames are compared
 * right after the start because the model values already hold the end state, while the
 * presentation layer shows the movement. Stops gathers the identifiers of finished animations, and
 * GiftTest keeps the container handed to the completion and measures how long it took to arrive.
 */
#include "shell/ui/CommonAnimation.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/testing/ViewQuery.h"
#include "tests/shell/ui/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lumora;

// Hears the did-stop calls of the animations.
struct Stops {
    // Any object will do as the delegate; the int in it is never read here.
    std::shared_ptr<int> delegate = std::make_shared<int>();
    std::vector<std::string> ids;
    CommonAnimation::DidStop fun()
    {
        // The callback captures this, so the Stops object must outlive the last advance that can
        // end an animation. A call with finished false leaves no id, so an interrupted animation
        // shows up as a missing entry.
        return [this](const std::string& id, bool finished, void*) {
            if (finished)
                ids.push_back(id);
        };
    }
};

TEST(CommonAnimation, SlidesEndWhereTheyAreToldAndReportTheirIdentifier)
{
    using Slide = void (*)(double, CommonAnimation::Views, const std::string&, CommonAnimation::Delegate,
                           CommonAnimation::DidStop);
    // All six views start at (10, 20, 100, 50). The appearing ones end there again; the others end
    // one width or height away: x is 10 + 100 = 110 to the right, y is 20 - 50 = -30 at the top
    // and 20 + 50 = 70 at the bottom.
    const std::tuple<const char*, Slide, CGRect> cases[] = {
        {"AppearFromRight", &CommonAnimation::AppearFromRight, CGRectMake(10, 20, 100, 50)},
        {"DisappearFromRight", &CommonAnimation::DisappearFromRight, CGRectMake(110, 20, 100, 50)},
        {"AppearFromTop", &CommonAnimation::AppearFromTop, CGRectMake(10, 20, 100, 50)},
        {"DisappearFromTop", &CommonAnimation::DisappearFromTop, CGRectMake(10, -30, 100, 50)},
        {"AppearFromBottom", &CommonAnimation::AppearFromBottom, CGRectMake(10, 20, 100, 50)},
        {"DisappearFromBottom", &CommonAnimation::DisappearFromBottom, CGRectMake(10, 70, 100, 50)},
    };
    for (const auto& [name, slide, end] : cases) {
        SCOPED_TRACE(name);
        UIView parent(CGRectMake(0, 0, 320, 480));
        auto view = std::make_shared<UIView>(CGRectMake(10, 20, 100, 50));
        parent.addSubview(view);
        Stops stops;
        slide(0.4, view, name, stops.delegate, stops.fun());
        EXPECT_EQ(view->frame(), end);
        // The 0.4 s are passed in two steps, so a report that comes too early is told apart from
        // one that comes on time.
        RunLoop::main().advance(seconds(0.39));
        EXPECT_TRUE(stops.ids.empty());
        RunLoop::main().advance(seconds(0.01));
        EXPECT_EQ(stops.ids, std::vector<std::string>{name});
        EXPECT_EQ(view->superview(), &parent); // nothing is removed at the end
    }
    // A null view without delegate or callback has to be accepted; reaching the end of the test is
    // the check.
    CommonAnimation::AppearFromRight(0.4, nullptr, "none", nullptr, nullptr);
}

TEST(CommonAnimation, TwoViewsFromTopAndBottom)
{
    auto top = std::make_shared<UIView>(CGRectMake(0, 0, 320, 60));
    auto bottom = std::make_shared<UIView>(CGRectMake(0, 420, 320, 60));
    Stops stops;
    CommonAnimation::DisappearFromTopAndBottom(0.3, top, bottom, "bars", stops.delegate, stops.fun());
    EXPECT_EQ(top->frame(), CGRectMake(0, -60, 320, 60));
    EXPECT_EQ(bottom->frame(), CGRectMake(0, 480, 320, 60));
    RunLoop::main().advance(seconds(0.3));  // out of sight before they come back
    CommonAnimation::AppearFromTopAndBottom(0.3, top, bottom, "bars", stops.delegate, stops.fun());
    EXPECT_EQ(top->frame(), CGRectMake(0, -60, 320, 60));
    RunLoop::main().advance(seconds(0.3));
    // Each call moves two views but reports once for the pair, so two calls leave two ids.
    EXPECT_EQ(stops.ids.size(), 2u);
}

TEST(CommonAnimation, MarqueeRunsTheChildAcrossItsParent)
{
    auto label = std::make_shared<UILabel>(CGRectMake(0, 12, 10, 20));
    label->setText("欢迎来到直播间");
    Stops stops;
    // Without a parent the label is not placed anywhere, and the stop list checked at the end
    // shows that this call reports nothing either.
    CommonAnimation::MarqueeAnimationFromRight(8, nullptr, label, "marquee", stops.delegate, stops.fun());
    EXPECT_EQ(label->superview(), nullptr);

    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 320, 44));
    parent->setHidden(true);
    CommonAnimation::MarqueeAnimationFromRight(8, parent, label, "marquee", stops.delegate, stops.fun());
    EXPECT_FALSE(parent->isHidden());
    EXPECT_EQ(label->superview(), parent.get());
    const CGSize fitted = label->sizeThatFits(CGSize{});
    // The width of 10 given at the start is replaced by the fitted size. The label ends one full
    // text width left of the parent's edge, just out of sight, and keeps its y of 12.
    EXPECT_EQ(label->frame(), CGRectMake(-fitted.width, 12, fitted.width, fitted.height));
    RunLoop::main().advance(seconds(8));
    EXPECT_EQ(stops.ids, std::vector<std::string>{"marquee"});
}

TEST(CommonAnimation, FadeAddsTheChild)
{
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto child = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
    child->setAlpha(0);
    CommonAnimation::FadeInAndOut(0.5, parent, child, "fade", nullptr, nullptr);
    EXPECT_EQ(child->superview(), parent.get());
    // The loop is not advanced here: 0.8 is the model value set by the call itself, although the
    // child began at 0.
    EXPECT_DOUBLE_EQ(child->alpha(), 0.8);
}

struct GiftTest : testing::Test {
    UIView room{CGRectMake(0, 0, 320, 400)};
    std::shared_ptr<UIView> handedBack;
    CommonAnimation::Completion completion()
    {
        return [this](std::shared_ptr<UIView> container) { handedBack = std::move(container); };
    }
    // Advances in steps of 0.01 s until the completion ran; the time it took.
    double runToCompletion()
    {
        // The limit of 10 s turns a completion that never comes into a failed comparison instead
        // of an endless loop. The result is a multiple of the 0.01 s step, hence the tolerance of
        // 0.015 in the callers. handedBack is not cleared, so a second call in the same test would
        // return 0 at once.
        double t = 0;
        while (!handedBack && t < 10) {
            RunLoop::main().advance(seconds(0.01));
            t += 0.01;
        }
        return t;
    }
};

TEST_F(GiftTest, SingleImageGift)
{
    LogCapture log;
    CommonAnimation::performSingleGiftAnimationWithSuperView(room, {solidImage(40, 30, 0xFFFF0000)}, 1314, "小鱼",
                                                             completion());
    EXPECT_TRUE(log.contains("_________<<执行礼物单个动画 >>________"));
    ASSERT_EQ(room.subviews().size(), 1u);
    auto container = room.subviews().front();
    // The container is 240 wide and centred in the room, (320 - 240) / 2 = 40, and takes its full
    // height.
    EXPECT_EQ(container->frame(), CGRectMake(40, 0, 240, 400));

    auto count = std::dynamic_pointer_cast<UILabel>(uitest::findByText(*container, "X1314"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->textColor(), UIColor::redColor());
    EXPECT_EQ(count->frame().origin, CGPointMake(200, 370));
    EXPECT_EQ(count->frame().size, count->sizeThatFits(CGSize{}));
    auto name = std::dynamic_pointer_cast<UILabel>(uitest::findByText(*container, "小鱼"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->textColor(), UIColor::yellowColor());

    auto gift = uitest::findAllOfClass<UIImageView>(*container).at(1);
    // The gift is the second image view found; at() throws if there are fewer. Its 40 x 30 picture
    // has its middle at (160, 200): 160 - 20 = 140 and 200 - 15 = 185.
    EXPECT_EQ(gift->frame(), CGRectMake(140, 185, 40, 30));

    // Three turns over the first 1.5 s: a quarter of the way in, one and a half turns are shown
    // (0.75 turn left over), and the label itself is never rotated.
    RunLoop::main().advance(seconds(0.375));
    // m12 holds the sine and m11 the cosine of the shown angle. A remainder of 0.75 turn is 270
    // degrees, which atan2 reports as -90, the same as atan2(-1, 0).
    EXPECT_NEAR(std::atan2(count->layer().presentationLayer().transform.m12,
                           count->layer().presentationLayer().transform.m11),
                std::atan2(-1.0, 0.0), 1e-6);
    EXPECT_EQ(count->transform(), CGAffineTransformIdentity);
    // 0.375 + 1.2 = 1.575 s lies just past the 1.5 s of turning, so the animation must be gone
    // from the layer by now.
    RunLoop::main().advance(seconds(1.2));
    EXPECT_TRUE(count->layer().animationKeys().empty());

    // The 1.575 s already advanced are added, since runToCompletion() counts from its own start;
    // the whole gift lasts 3 s.
    EXPECT_NEAR(runToCompletion() + 1.575, 3.0, 0.015);
    EXPECT_EQ(handedBack, container);
    EXPECT_EQ(name->transform(), CGAffineTransformMakeScale(1.2, 1.2));
}

TEST_F(GiftTest, FrameSequenceGiftPlaysOnceOverFiveSeconds)
{
    std::vector<std::shared_ptr<UIImage>> pictures;
    for (int i = 0; i < 10; ++i)
        pictures.push_back(solidImage(10, 10, 0xFF000000 + i));
    CommonAnimation::performMultipleleGiftAnimationWithSuperView(room, pictures, 1, "二号", completion());
    auto sequence = uitest::findOfClass<UIImageView>(*room.subviews().front());
    EXPECT_EQ(sequence->animationImages().size(), 10u);
    // Ten pictures share the duration, half a second each, which makes the 5 s measured below for
    // a single pass.
    EXPECT_DOUBLE_EQ(sequence->animationDuration() / 10, 0.5);
    EXPECT_TRUE(sequence->isAnimating());
    EXPECT_NEAR(runToCompletion(), 5.0, 0.015);
    EXPECT_FALSE(sequence->isAnimating());
}

} // namespace
