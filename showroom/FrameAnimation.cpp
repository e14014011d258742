/*
 * Lets the caller edit a copy of the view's frame and sets it back inside the animation block,
 * which holds the view until then.
 */
#include "showroom/FrameAnimation.h"

using namespace lumora;

void animateFrame(std::shared_ptr<UIView> view, double seconds, const std::function<void(CGRect& frame)>& change,
                  std::function<void()> done)
{
    UIView::animateWithDuration(
        seconds,
        [view, change] {
            CGRect frame = view->frame();
            change(frame);
            view->setFrame(frame);
        },
        [done = std::move(done)](bool) {
            if (done)
                done();
        });
}
