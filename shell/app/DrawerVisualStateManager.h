#pragma once
#include "platform/ui/DrawerController.h"

// Which visual state each side of the root drawer moves with: 1 slide, 2 slide and scale,
// 3 swinging door, 4 parallax, 5 parallax with the centre darkening; any other type the
// default state.
class DrawerVisualStateManager {
public:
    static DrawerVisualStateManager& sharedManager();

    int leftDrawerAnimationType = 5;
    int rightDrawerAnimationType = 4;

    // The block of the type set for the left side, or for any other side the right one's.
    lumora::DrawerController::VisualStateBlock drawerVisualStateBlockForDrawerSide(lumora::DrawerSide side) const;

private:
    DrawerVisualStateManager() = default;
};
