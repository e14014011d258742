#pragma once
#include "platform/ui/DrawerController.h"

// The visual states of the root drawer, each run with the open fraction of a side (0 closed,
// 1 open, above 1 over-opened).
namespace DrawerVisualState {

using Block = lumora::DrawerController::VisualStateBlock;

// The drawer slides in at half speed from half its width away.
Block parallaxVisualStateBlock(double parallaxFactor);
// Parallax, with the centre darkened to half black when the drawer is fully open.
Block ParallaxAndCenterAlphaChangeVisualStateBlock();
// Only an over-opened drawer is stretched.
Block defaultVisualStateBlock();

} // namespace DrawerVisualState
