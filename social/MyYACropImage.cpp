/*
 * Keeps an avatar's crop box square while it is resized, by comparing each requested box with the
 * previous one. The first box passes unchanged and sets the starting point; album photos bypass
 * all of this.
 */
#include "social/MyYACropImage.h"

using namespace lumora;

void MyYACropImage::recordCorners(const CGRect& rect)
{
    const CGFloat x = rect.origin.x, y = rect.origin.y;
    const CGFloat r = x + rect.size.width, b = y + rect.size.height;
    beforePoint1 = {x, y};
    beforePoint2 = {r, y};
    beforePoint3 = {r, b};
    beforePoint4 = {x, b};
}

void MyYACropImage::startCropImageFrom(const CGRect& rect)
{
    if (m_isPhoto)
        return ImageCropView::startCropImageFrom(rect);
    if (!m_notfirst) {
        recordCorners(rect);
        m_beforeRect = rect;
        m_notfirst = true;
        return ImageCropView::startCropImageFrom(rect);
    }
    const CGFloat x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    const CGFloat r = x + w, b = y + h;
    CGRect shown = rect;
    // A box of unchanged size is a move and passes as asked.
    if (w != m_beforeRect.size.width || h != m_beforeRect.size.height) {
        const bool topLeft = CGPoint{x, y} == beforePoint1;
        const bool topRight = CGPoint{r, y} == beforePoint2;
        const bool bottomRight = CGPoint{r, b} == beforePoint3;
        const bool bottomLeft = CGPoint{x, b} == beforePoint4;
        // The shorter side wins: from (0,0,100,100) to (0,0,80,60) only the top-left corner stays,
        // so (0,0,60,60) is shown.
        const CGFloat s = h < w ? h : w;
        if (topLeft + topRight + bottomRight + bottomLeft != 1)
            shown = m_beforeRect;
        else if (topLeft)
            shown = CGRectMake(x, y, s, s);
        else if (topRight)
            shown = CGRectMake(r - s, y, s, s);
        else if (bottomRight)
            shown = CGRectMake(r - s, b - s, s, s);
        else
            shown = CGRectMake(x, b - s, s, s);
    }
    // Must follow the comparison, as it overwrites the corners. They come from the box asked for,
    // m_beforeRect from the one shown.
    recordCorners(rect);
    m_beforeRect = shown;
    ImageCropView::startCropImageFrom(shown);
}
