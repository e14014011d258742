/*
 * Renders small view trees to an image at chosen moments of an animation and checks single pixels.
 * Stage supplies the common scene, and advanceSeconds moves the run loop's clock between shots.
 * The sampled points lie well away from edges, so the tests do not hang on how an edge is
 * smoothed. Besides what is drawn, the last tests check when drawRect runs, since drawing can
 * itself add animations and hidden views are to be skipped.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/MainClock.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lumora;

namespace {

// Pixels are 32-bit values with alpha in the top byte, then red, green and blue.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A white stage of 200 x 100 points holding a 100-point square of `colour` at (50, 0), drawn at
// scale 1 so that pixels are points.
struct Stage {
    // The white background shows wherever the square is not, which makes white the sign of
    // "nothing here" in the tests.
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRectMake(0, 0, 200, 100));
    std::shared_ptr<UIView> box = std::make_shared<UIView>(CGRectMake(50, 0, 100, 100));

    explicit Stage(UIColor colour = UIColor::redColor())
    {
        root->setBackgroundColor(UIColor::whiteColor());
        box->setBackgroundColor(colour);
        root->addSubview(box);
    }
    std::shared_ptr<UIImage> shot() { return ViewRenderer::render(*root, 1); }
};

TEST(LayerRender, DrawsThePresentationMidAnimation)
{
    Stage stage;
    auto move = CABasicAnimation::animationWithKeyPath("position.x");
    move->toValue = 150.0;
    move->duration = 1;
    stage.box->layer().addAnimation(move);
    // The centre starts at 100 and is half way to 150, at 125. So x 60 is uncovered and x 170
    // covered; once the animation is over both turn round, as the model never moved.
    advanceSeconds(0.5);  // the square spans 75..175
    auto shot = stage.shot();
    EXPECT_EQ(shot->pixelAt(60, 50), kWhite);
    EXPECT_EQ(shot->pixelAt(170, 50), kRed);
    advanceSeconds(0.5);
    shot = stage.shot();
    EXPECT_EQ(shot->pixelAt(60, 50), kRed);
    EXPECT_EQ(shot->pixelAt(170, 50), kWhite);
}

// The old look is the picture taken when the transition was added; the new look is drawn live.
TEST(LayerRender, TransitionsMoveFromTheOldLookToTheNew)
{
    struct Case {
        const char* type;
        const char* subtype;
        uint32_t left, right;  // at x 60 and 140, half way
    };
    // Half way, the moving look has gone 50 of the square's 100 points, so the two looks meet at x
    // 100. From the left, push and move-in bring blue in over the left half, while reveal slides
    // red away to the right and bares blue there.
    const Case cases[] = {
        {kCATransitionPush, kCATransitionFromLeft, kBlue, kRed},
        {kCATransitionPush, kCATransitionFromRight, kRed, kBlue},
        {kCATransitionMoveIn, kCATransitionFromLeft, kBlue, kRed},
        {kCATransitionReveal, kCATransitionFromLeft, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.subtype);
        Stage stage;
        stage.root->setClipsToBounds(true);
        auto t = CATransition::animation();
        t->type = c.type;
        t->subtype = c.subtype;
        t->duration = 1;
        stage.box->layer().addAnimation(t, "t");
        // Comes after addAnimation, which takes the picture of the red look; the other way round
        // both looks would be blue.
        stage.box->setBackgroundColor(UIColor::blueColor());
        advanceSeconds(0.5);
        auto shot = stage.shot();
        EXPECT_EQ(shot->pixelAt(60, 50), c.left);
        EXPECT_EQ(shot->pixelAt(140, 50), c.right);
        advanceSeconds(0.5);
        EXPECT_EQ(stage.shot()->pixelAt(60, 50), kBlue);
        // Empties the shared main loop, so that nothing of this case is left for the next.
        RunLoop::main().discardAll();
    }

    Stage stage;
    auto fade = CATransition::animation();
    fade->duration = 1;
    stage.box->layer().addAnimation(fade);
    stage.box->setBackgroundColor(UIColor::blueColor());
    advanceSeconds(0.5);
    // An even mix of red and blue has about 0x80 in both channels. Either look alone has 0 in one
    // of them and fails one of the two checks.
    uint32_t mixed = stage.shot()->pixelAt(100, 50);
    EXPECT_GT(mixed & 0xFF, 0x60u);
    EXPECT_GT((mixed >> 16) & 0xFF, 0x60u);
}

TEST(LayerRender, AFlipNarrowsTheCardEdgeOnAtHalfWay)
{
    Stage stage;
    UIView::beginAnimations("flip");
    UIView::setAnimationDuration(1);
    // A linear curve ties time to angle: a quarter of the second is 45 degrees. An eased one would
    // turn the card by some other angle and move its edges.
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    UIView::setAnimationTransition(UIViewAnimationTransitionFlipFromLeft, stage.box.get(), true);
    stage.box->setBackgroundColor(UIColor::blueColor());
    UIView::commitAnimations();

    // At 45 degrees the card is about 71 points wide, from 65 to 135, so 55 and 145 lie outside
    // it. At 0.75 s it is as wide again, with the other side showing.
    advanceSeconds(0.25);  // the red side turned by 45 degrees
    auto shot = stage.shot();
    EXPECT_EQ(shot->pixelAt(100, 50), kRed);
    EXPECT_EQ(shot->pixelAt(55, 50), kWhite);
    EXPECT_EQ(shot->pixelAt(145, 50), kWhite);
    advanceSeconds(0.5);  // the blue side coming back
    shot = stage.shot();
    EXPECT_EQ(shot->pixelAt(100, 50), kBlue);
    EXPECT_EQ(shot->pixelAt(55, 50), kWhite);
    // Leaves the picture in the temporary directory to be looked at; nothing is checked against
    // it.
    shot->writePNG((std::filesystem::temp_directory_path() / "lumora-flip.png").string());
}

TEST(LayerRender, PerspectiveTransformsAreDrawnAsTheirNearestAffine)
{
    Stage stage;
    // The square keeps its centre at 100 and shrinks to 50 points, 75 to 125: x 80 is inside and x
    // 70 outside.
    CATransform3D t = CATransform3DMakeRotation(M_PI / 3, 0, 1, 0);  // cos 60 = half as wide
    stage.box->layer().setTransform(t);
    auto shot = stage.shot();
    EXPECT_EQ(shot->pixelAt(100, 50), kRed);
    EXPECT_EQ(shot->pixelAt(80, 50), kRed);
    EXPECT_EQ(shot->pixelAt(70, 50), kWhite);
}

TEST(LayerRender, ShadowsFallWhereTheyShould)
{
    // Looks at the blue byte only, which is 0 for the red square too. The sampled points must
    // therefore lie beside the square, never on it.
    auto dark = [](uint32_t p) { return (p & 0xFF) < 0x80; };
    struct Case {
        const char* name;
        std::function<void(UIView&)> setUp;
        bool shadowBelowRight;  // at (155, 50): 5 points right of the square
    };
    // The offset moves the shadow to 60..160, so x 155 is in it and x 45 is not. The square itself
    // casts it only when it has a colour; a clear view needs a path to give the shadow its shape.
    // Clipping cuts the shadow off with all else outside the bounds.
    const Case cases[] = {
        {"offset shadow", [](UIView& v) { v.layer().setShadowOpacity(1); v.layer().setShadowOffset({10, 10}); v.layer().setShadowRadius(0); }, true},
        {"soft shadow", [](UIView& v) { v.layer().setShadowOpacity(1); v.layer().setShadowOffset({10, 10}); v.layer().setShadowRadius(4); }, true},
        {"no opacity", [](UIView& v) { v.layer().setShadowOffset({10, 10}); }, false},
        {"clipped", [](UIView& v) { v.layer().setShadowOpacity(1); v.layer().setShadowOffset({10, 10}); v.setClipsToBounds(true); }, false},
        {"clear view without path", [](UIView& v) {
             v.setBackgroundColor(UIColor::clearColor());
             v.layer().setShadowOpacity(1);
             v.layer().setShadowOffset({10, 10});
         }, false},
        {"path of a clear view", [](UIView& v) {
             v.setBackgroundColor(UIColor::clearColor());
             auto path = CGPathCreateMutable();
             path->addRoundedRect(CGRectMake(0, 0, 100, 100), 7);
             v.layer().setShadowPath(path);
             v.layer().setShadowOpacity(1);
             v.layer().setShadowOffset({10, 10});
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        c.setUp(*stage.box);
        auto shot = stage.shot();
        EXPECT_EQ(dark(shot->pixelAt(155, 50)), c.shadowBelowRight);
        EXPECT_FALSE(dark(shot->pixelAt(45, 50)));  // never on the far side
    }
}

// A view whose drawing adds a fade, as list cells do to fade each drawing in.
class FadingCell : public UIView {
public:
    using UIView::UIView;
    // Adds the fade under a fixed key, so the test can tell by that key whether a drawing took
    // place.
    void drawRect(const CGRect&) override
    {
        auto fade = CATransition::animation();
        fade->duration = 0.5;
        layer().addAnimation(fade, "animation");
    }
};

TEST(LayerRender, OnlyADrawingTheViewAskedForAddsItsAnimations)
{
    auto cell = std::make_shared<FadingCell>(CGRectMake(0, 0, 40, 40));
    cell->setBackgroundColor(UIColor::redColor());
    // A new view has yet to be drawn, so this first rendering calls drawRect.
    ViewRenderer::render(*cell, 1);
    ASSERT_TRUE(cell->layer().animationForKey("animation"));
    advanceSeconds(0.5);
    // If each frame's rendering called drawRect, every frame would start the fade afresh and it
    // would never end.
    ViewRenderer::render(*cell, 1);  // drawn again for a frame: no new fade
    EXPECT_FALSE(cell->layer().animationForKey("animation"));
    cell->setNeedsDisplay();
    ViewRenderer::render(*cell, 1);
    EXPECT_TRUE(cell->layer().animationForKey("animation"));
}

// A view under another that covers the whole screen cannot be seen, and is not drawn; any cover
// that lets something through, or a screen that lets the view reach past its bounds, draws it.
TEST(LayerRender, AViewUnderAnOpaqueCoverIsNotDrawn)
{
    struct Counted : UIView {
        using UIView::UIView;
        // Counts the calls rather than looking at pixels, since a view drawn and then covered
        // leaves no trace in the picture.
        int drawn = 0;
        void drawRect(const CGRect&) override { ++drawn; }
    };
    struct Case {
        const char* name;
        CGRect coverFrame;
        UIColor coverColour;
        double cornerRadius;
        bool screenClips;
        bool underDrawn;
    };
    const CGRect whole = CGRectMake(0, 0, 200, 100);
    // Each row after the first changes one condition of it: the cover's frame, its colour, its
    // corners or the screen's clipping.
    const Case cases[] = {
        {"opaque, the whole screen", whole, UIColor::blueColor(), 0, true, false},
        {"opaque, larger than the screen", CGRectMake(-10, -10, 220, 120), UIColor::blueColor(), 0, true, false},
        {"half clear", whole, UIColor::blueColor().colorWithAlphaComponent(0.5), 0, true, true},
        {"clear", whole, UIColor::clearColor(), 0, true, true},
        {"rounded corners", whole, UIColor::blueColor(), 8, true, true},
        {"a point short", CGRectMake(0, 0, 200, 99), UIColor::blueColor(), 0, true, true},
        {"a screen that does not clip", whole, UIColor::blueColor(), 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.root->setClipsToBounds(c.screenClips);
        auto under = std::make_shared<Counted>(CGRectMake(0, 0, 100, 100));
        // Goes to the very back, behind the square. That one hides only half of it, so only the
        // cover can make drawing it needless.
        stage.root->insertSubview(under, 0);
        auto cover = std::make_shared<UIView>(c.coverFrame);
        cover->setBackgroundColor(c.coverColour);
        cover->layer().setCornerRadius(c.cornerRadius);
        stage.root->addSubview(cover);
        auto shot = stage.shot();
        EXPECT_EQ(under->drawn > 0, c.underDrawn);
        if (!c.underDrawn)
            EXPECT_EQ(shot->pixelAt(100, 50), kBlue);
    }
}

} // namespace
