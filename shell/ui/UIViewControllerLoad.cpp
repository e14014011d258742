/*
 * Lays a controller's view over the home screen's, then notifies a listening controller even when
 * no home screen took the view.
 */
#include "shell/ui/UIViewControllerLoad.h"

#include "shell/ui/HomeScreen.h"

void UIViewControllerLoad::showClassCurrentViewFrom(lumora::UIViewController& controller)
{
    if (auto home = HomeScreen::view())
        home->addSubview(controller.view());
    if (auto* listener = dynamic_cast<UIViewControllerLoad*>(&controller))
        listener->doSomeThingAfterShown();
}
