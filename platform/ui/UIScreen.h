#pragma once
#include "platform/ui/Geometry.h"

namespace lumora {

// The phone's screen: 320 x 568 points at scale 2, under a 20-point status bar.
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGRect bounds() const { return CGRectMake(0, 0, 320, 568); }
    // The screen less the status bar, while it shows.
    CGRect applicationFrame() const;
    double scale() const { return 2; }
};

} // namespace lumora
