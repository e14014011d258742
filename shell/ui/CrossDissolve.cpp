/*
 * Presents a page and fades its view in from transparent to opaque.
 */
#include "shell/ui/CrossDissolve.h"

#include "platform/ui/UIView.h"

using namespace lumora;

namespace CrossDissolve {

void present(UIViewController& presenter, const std::shared_ptr<UIViewController>& page)
{
    presenter.presentViewController(page, true);
    // When the presenter did not take the page, its view is left untouched.
    if (presenter.presentedViewController() != page)
        return;
    auto shown = page->view();
    shown->setAlpha(0);
    UIView::animateWithDuration(UIViewController::kTransitionDuration, [shown] { shown->setAlpha(1); });
}

} // namespace CrossDissolve
