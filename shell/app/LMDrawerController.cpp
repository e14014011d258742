/*
 * The base appearance comes first, so a link opens over a shown drawer.
 */
#include "shell/app/LMDrawerController.h"

#include "shell/app/ConnectProgress.h"

void LMDrawerController::viewDidAppear(bool animated)
{
    lumora::DrawerController::viewDidAppear(animated);
    ConnectProgress::progressOpenInfo();
}
