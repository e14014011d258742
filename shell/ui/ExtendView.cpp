/*
 * Walks up the superviews until the next responder of one of them is a view controller, and
 * returns that.
 */
#include "shell/ui/ExtendView.h"

namespace ExtendView {

lumora::UIViewController* viewController(const lumora::UIView& view)
{
    for (const lumora::UIView* v = view.superview(); v; v = v->superview())
        if (auto* controller = dynamic_cast<lumora::UIViewController*>(v->nextResponder()))
            return controller;
    return nullptr;
}

} // namespace ExtendView
