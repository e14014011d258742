#pragma once
#include "platform/ui/UIViewController.h"

// A screen that is laid over the home screen rather than pushed or presented. A controller that
// also derives from this class hears when it has been shown.
class UIViewControllerLoad {
public:
    virtual ~UIViewControllerLoad() = default;
    virtual void doSomeThingAfterShown() {}

    // Adds the controller's view over the home screen's view (nothing to add to without a home
    // screen), then tells the controller when it listens.
    static void showClassCurrentViewFrom(lumora::UIViewController& controller);
};
