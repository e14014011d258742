#include "shell/app/LMDrawerController.h"

void LMDrawerController::viewDidAppear(bool animated)
{
    lumora::DrawerController::viewDidAppear(animated);
}
