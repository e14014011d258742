#pragma once
#include "platform/ui/DrawerController.h"

// The visual states of the root drawer, each run with the open fraction of a side (0 closed,
// 1 open, above 1 over-opened).
namespace DrawerVisualState {

using Block = lumora::DrawerController::VisualStateBlock;

// The drawer comes in with the centre, its edge against the centre's.
Block slideVisualStateBlock();
// The drawer grows from 90 % and slides in from 50 points away while it fades in.
Block slideAndScaleVisualStateBlock();
// The drawer swings open like a door hinged on the centre's edge.
Block swingingDoorVisualStateBlock();
// The drawer comes in at 1/factor of the centre's speed (half speed from half its width away
// for the factor 2).
Block parallaxVisualStateBlock(double parallaxFactor);
// Parallax, with the centre darkened to half black when the drawer is fully open.
Block ParallaxAndCenterAlphaChangeVisualStateBlock();
// Only an over-opened drawer is stretched.
Block defaultVisualStateBlock();

} // namespace DrawerVisualState
