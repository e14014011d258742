/*
 * Puts a translucent black layer in a clear view and passes taps on to a handler the owner may set
 * or leave empty.
 */
#include "room/votes/WatermarkShowView.h"

using namespace lumora;

std::shared_ptr<WatermarkShowView> WatermarkShowView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<WatermarkShowView>(frame);
    // Runs after make_shared because build calls shared_from_this, which needs an owning pointer.
    view->build();
    return view;
}

void WatermarkShowView::build()
{
    setBackgroundColor(UIColor::clearColor());
    // The alpha sits on a separate subview, so views added beside it are not faded.
    auto dim = std::make_shared<UIView>(bounds());
    dim->setBackgroundColor(UIColor::blackColor());
    dim->setAlpha(kDimAlpha);
    addSubview(dim);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(std::static_pointer_cast<WatermarkShowView>(shared_from_this()), &WatermarkShowView::tapped);
    addGestureRecognizer(tap);
}

void WatermarkShowView::tapped(UITapGestureRecognizer*)
{
    if (tapHandler) {
        auto handler = tapHandler; // the handler may drop this view and its handler
        handler();
    }
}
