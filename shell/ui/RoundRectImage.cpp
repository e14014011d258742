/*
 * Paints an image into a new bitmap through a cairo clip, so the corners outside the outline stay
 * unpainted.
 */
#include "shell/ui/RoundRectImage.h"

#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/ImageContext.h"

#include <cairo.h>
#include <cmath>

namespace RoundRectImage {

std::shared_ptr<lumora::UIImage> createRoundedRectImage(const std::shared_ptr<lumora::UIImage>& image,
                                                        lumora::CGSize size, int radius)
{
    // Cuts 50.7 by 20.2 to 50 by 20; a side below 1 becomes 0.
    const lumora::CGRect whole = lumora::CGRectMake(0, 0, std::trunc(size.width), std::trunc(size.height));
    return drawImageInContext(whole.size, lumora::UIScreen::mainScreen().scale(), 1, [&](cairo_t* cr) {
        if (radius > 0)
            lumora::addRoundedRect(cr, whole, radius);
        else
            cairo_rectangle(cr, 0, 0, whole.size.width, whole.size.height);
        // The clip must be set before the image is drawn, as it affects only later painting.
        cairo_clip(cr);
        if (image)
            image->draw(cr, whole);
    });
}

} // namespace RoundRectImage
