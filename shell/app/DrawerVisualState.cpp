#include "shell/app/DrawerVisualState.h"

#include "platform/ui/UIColor.h"
#include "shell/app/LMDrawerController.h"

#include <algorithm>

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
    return CGAffineTransformTranslate(CGAffineTransformMakeScale(fraction, 1),
                                      direction * (fraction - 1) * maximumWidth / 2, 0);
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
    centerView->addSubview(overView);
    overView->setAlpha(fraction * 0.5);
}

} // namespace

namespace DrawerVisualState {

Block parallaxVisualStateBlock(double parallaxFactor)
{
    return [parallaxFactor](DrawerController& drawer, DrawerSide side, double p) {
        if (side != DrawerSide::Left && side != DrawerSide::Right)
            return;
        const bool left = side == DrawerSide::Left;
        const CGFloat maximum = left ? drawer.maximumLeftDrawerWidth() : drawer.maximumRightDrawerWidth();
        const CGFloat d = std::max(maximum, left ? drawer.visibleLeftDrawerWidth() : drawer.visibleRightDrawerWidth());
        const double direction = left ? 1 : -1;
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
        if (side != DrawerSide::Left && side != DrawerSide::Right)
            return;
        const bool left = side == DrawerSide::Left;
        const CGFloat maximum = left ? drawer.maximumLeftDrawerWidth() : drawer.maximumRightDrawerWidth();
        setDrawerTransform(drawer, side, p > 1 ? overOpened(p, maximum, left ? 1 : -1) : CGAffineTransformIdentity);
    };
}

} // namespace DrawerVisualState
