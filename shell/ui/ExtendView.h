#pragma once
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace ExtendView {

// The controller of the nearest enclosing view, looking from the superview upwards (the view's
// own controller is not asked); null when none.
lumora::UIViewController* viewController(const lumora::UIView& view);

} // namespace ExtendView
