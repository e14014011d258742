/*
 * Renders a view into an off-screen bitmap; the plain screenshot is the offset one with no shift.
 */
#include "shell/ui/ScreenShot.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/ImageContext.h"

#include <cairo.h>

namespace ScreenShot {

std::shared_ptr<lumora::UIImage> screenshot(lumora::UIView& view)
{
    return screenshotWithOffset(view, 0);
}

std::shared_ptr<lumora::UIImage> screenshotWithOffset(lumora::UIView& view, double dy)
{
    const double scale = lumora::UIScreen::mainScreen().scale();
    return drawImageInContext(view.frame().size, scale, scale, [&](cairo_t* cr) {
        // The shift must precede the drawing: with dy = -100, what lies at 100 lands at the top
        // edge.
        cairo_translate(cr, 0, dy);
        lumora::ViewRenderer::draw(cr, view);
    });
}

} // namespace ScreenShot
