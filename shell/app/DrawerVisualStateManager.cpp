/*
 * Turns the number set for a side into a movement. The type is read at each call and the block is
 * built then, so a changed type takes effect only in blocks asked for afterwards.
 */
#include "shell/app/DrawerVisualStateManager.h"

#include "shell/app/DrawerVisualState.h"

using namespace lumora;

DrawerVisualStateManager& DrawerVisualStateManager::sharedManager()
{
    static DrawerVisualStateManager manager;
    return manager;
}

DrawerController::VisualStateBlock DrawerVisualStateManager::drawerVisualStateBlockForDrawerSide(DrawerSide side) const
{
    const int type = side == DrawerSide::Left ? leftDrawerAnimationType : rightDrawerAnimationType;
    switch (type) {
    case 1:
        return DrawerVisualState::slideVisualStateBlock();
    case 2:
        return DrawerVisualState::slideAndScaleVisualStateBlock();
    case 3:
        return DrawerVisualState::swingingDoorVisualStateBlock();
    case 4:
        // The same movement as type 5, without the darkening.
        return DrawerVisualState::parallaxVisualStateBlock(2);
    case 5:
        return DrawerVisualState::ParallaxAndCenterAlphaChangeVisualStateBlock();
    default:
        return DrawerVisualState::defaultVisualStateBlock();
    }
}
