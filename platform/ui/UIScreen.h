#pragma once
#include "platform/ui/Geometry.h"

namespace lumora {

// The phone's screen: 320 x 568 points at scale 2. The 20-point status bar lies over the
// content: every screen starts at the top and reaches the foot of the screen.
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGRect bounds() const { return CGRectMake(0, 0, 320, 568); }
    // Where screens lay themselves out: the whole screen, whether or not the status bar shows.
    CGRect applicationFrame() const;
    double scale() const { return 2; }
};

} // namespace lumora
