/*
 * Builds the blocks that place a side's drawer at each step of its movement. A block sets the
 * transform anew from the fraction and the drawer's current widths, not from the last position, so
 * steps may come in any order and nothing adds up. Up to fully open the drawer approaches its
 * resting place; above 1 the door, the parallax and the default hand over to one shared stretch.
 * The dimming overlay is the one view kept between steps, and the root drawer holds it.
 */
#include "shell/app/DrawerVisualState.h"

#include "platform/ui/CATransform3D.h"
#include "platform/ui/UIColor.h"
#include "shell/app/LMDrawerController.h"

#include <algorithm>
#include <cmath>

using namespace lumora;

namespace {

void setDrawerTransform(DrawerController& drawer, DrawerSide side, const CGAffineTransform& transform)
{
    if (auto controller = drawer.drawerViewController(side))
        controller->view()->setTransform(transform);
}

// Beyond fully open the drawer stretches, its edge following the centre.
CGAffineTransform overOpened(double fraction, CGFloat maximumWidth, double direction)
{
    // Scaling about the middle widens both sides alike, so a shift toward the centre goes with it.
    // The shift passed is half the growth: 280 points at 1.1 grow by 28, which gives 14, to the
    // right for a left drawer.
    return CGAffineTransformTranslate(CGAffineTransformMakeScale(fraction, 1),
                                      direction * (fraction - 1) * maximumWidth / 2, 0);
}

void setDrawerLayerTransform(DrawerController& drawer, DrawerSide side, const CATransform3D& transform)
{
    if (auto controller = drawer.drawerViewController(side))
        controller->view()->layer().setTransform(transform);
}

bool isSide(DrawerSide side)
{
    return side == DrawerSide::Left || side == DrawerSide::Right;
}

// How far the side's drawer travels: its maximum width, or more while it is over-opened.
CGFloat travel(DrawerController& drawer, DrawerSide side)
{
    return side == DrawerSide::Left ? std::max(drawer.maximumLeftDrawerWidth(), drawer.visibleLeftDrawerWidth())
                                    : std::max(drawer.maximumRightDrawerWidth(), drawer.visibleRightDrawerWidth());
}

void darkenCenter(DrawerController& drawer, double fraction)
{
    auto* root = dynamic_cast<LMDrawerController*>(&drawer);
    auto center = drawer.centerViewController();
    if (!root || !center)
        return;
    auto centerView = center->view();
    auto overView = root->centerOverView();
    if (!overView) {
        overView = std::make_shared<UIView>(centerView->bounds());
        overView->setBackgroundColor(UIColor::blackColor());
        root->setCenterOverView(overView);
    }
    // Added again on every step: this brings the one overlay to the front and moves it to the new
    // view when the centre has been replaced.
    centerView->addSubview(overView);
    // Fully open gives 0.5; over-opening goes on darkening, to 0.6 at 1.2.
    overView->setAlpha(fraction * 0.5);
}

} // namespace

namespace DrawerVisualState {

Block slideVisualStateBlock()
{
    return parallaxVisualStateBlock(1);
}

Block slideAndScaleVisualStateBlock()
{
    return [](DrawerController& drawer, DrawerSide side, double p) {
        constexpr double kMinimumScale = 0.9;
        constexpr CGFloat kDistance = 50;
        auto controller = isSide(side) ? drawer.drawerViewController(side) : nullptr;
        if (!controller)
            return;
        const double scale = kMinimumScale + p * (1 - kMinimumScale);
        // Halfway, the scale is 0.95 and the drawer stands 25 points off its place, toward the
        // centre on either side.
        const CGFloat away = (kDistance - kDistance * p) * (side == DrawerSide::Left ? 1 : -1);
        // Scale first, then move: the other order would scale the distance too.
        setDrawerLayerTransform(drawer, side,
                                CATransform3DConcat(CATransform3DMakeScale(scale, scale, scale),
                                                    CATransform3DMakeTranslation(away, 0, 0)));
        controller->view()->setAlpha(p);
    };
}

Block swingingDoorVisualStateBlock()
{
    return [](DrawerController& drawer, DrawerSide side, double p) {
        auto controller = isSide(side) ? drawer.drawerViewController(side) : nullptr;
        if (!controller)
            return;
        const bool left = side == DrawerSide::Left;
        const CGFloat maximum = left ? drawer.maximumLeftDrawerWidth() : drawer.maximumRightDrawerWidth();
        if (p > 1) {
            setDrawerTransform(drawer, side, overOpened(p, maximum, left ? 1 : -1));
            return;
        }
        const CGFloat d = travel(drawer, side);
        const double direction = left ? 1 : -1;
        const double angle = direction * (-M_PI_2 + p * M_PI_2);
        // For a left drawer 280 wide the offset runs from -140 through 0 to 140 while the turn
        // goes from -90 through -45 to 0 degrees. Fully open, the 140 cancels the hinge shift of
        // -140 and the drawer lies flat in its place.
        const CGFloat offset = direction * (-d / 2 + d * p);
        // The hinge is the edge next to the centre; the layer turns about its middle, so the
        // hinge is moved to the middle for the turn and back after it.
        const CGFloat hinge = direction * controller->view()->bounds().size.width / 2;
        CATransform3D eye;
        // Perspective: without it the turn would only look like the drawer getting narrower.
        eye.m34 = -1.0 / 1000;
        const CATransform3D turn = CATransform3DRotate(eye, angle, 0, 1, 0);
        setDrawerLayerTransform(drawer, side,
                                CATransform3DConcat(CATransform3DConcat(CATransform3DMakeTranslation(-hinge, 0, 0), turn),
                                                    CATransform3DMakeTranslation(offset, 0, 0)));
    };
}

Block parallaxVisualStateBlock(double parallaxFactor)
{
    return [parallaxFactor](DrawerController& drawer, DrawerSide side, double p) {
        if (!isSide(side))
            return;
        const bool left = side == DrawerSide::Left;
        const CGFloat maximum = left ? drawer.maximumLeftDrawerWidth() : drawer.maximumRightDrawerWidth();
        const CGFloat d = travel(drawer, side);
        const double direction = left ? 1 : -1;
        // With 280 points and the factor 2 the left drawer starts at -140, is at -70 halfway and
        // at 0 when open. The factor divides, so it must not be 0.
        if (p <= 1)
            setDrawerTransform(drawer, side,
                               CGAffineTransformMakeTranslation(direction * (-d / parallaxFactor + d * p / parallaxFactor), 0));
        else
            setDrawerTransform(drawer, side, overOpened(p, maximum, direction));
    };
}

Block ParallaxAndCenterAlphaChangeVisualStateBlock()
{
    auto parallax = parallaxVisualStateBlock(2);
    return [parallax](DrawerController& drawer, DrawerSide side, double p) {
        darkenCenter(drawer, p);
        parallax(drawer, side, p);
    };
}

Block defaultVisualStateBlock()
{
    return [](DrawerController& drawer, DrawerSide side, double p) {
        if (!isSide(side))
            return;
        const bool left = side == DrawerSide::Left;
        const CGFloat maximum = left ? drawer.maximumLeftDrawerWidth() : drawer.maximumRightDrawerWidth();
        // Setting the identity also clears a stretch left by an earlier step above 1.
        setDrawerTransform(drawer, side, p > 1 ? overOpened(p, maximum, left ? 1 : -1) : CGAffineTransformIdentity);
    };
}

} // namespace DrawerVisualState
