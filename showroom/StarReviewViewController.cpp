/*
 * Loads through RootViewController's viewDidLoad, not the direct base's, then blanks the title
 * bar.
 */
#include "showroom/StarReviewViewController.h"

void StarReviewViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("");
}
