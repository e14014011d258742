/*
 * Shows an image with an adjustable crop box over it and cuts the boxed part out as a new image. A
 * touch picks a grip and records the box and the finger's place; each move computes a box from
 * that record and stores it through startCropImageFrom, which asks for a redraw. The box is kept
 * in view points and turned into pixels only when cropping. Without a box, touches change nothing
 * and the crop is the whole image.
 */
#include "platform/ui/ImageCropView.h"

#include "platform/ui/UIGraphics.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace lumora {

ImageCropView::ImageCropView(const CGRect& frame) : UIView(frame) {}

void ImageCropView::setImage(std::shared_ptr<UIImage> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageCropView::setCornerImage(std::shared_ptr<UIImage> image)
{
    m_cornerImage = std::move(image);
    setNeedsDisplay();
}

void ImageCropView::startCropImageFrom(const CGRect& rect)
{
    m_box = rect;
    m_hasBox = true;
    setNeedsDisplay();
}

void ImageCropView::endCropImage()
{
    m_hasBox = false;
    m_box = CGRectZero;
    // With the grip gone, the rest of a drag in progress does nothing.
    m_grip = Grip::None;
    setNeedsDisplay();
}

std::shared_ptr<UIImage> ImageCropView::cropImage() const
{
    if (!m_image || !m_image->surface())
        return nullptr;
    const CGRect b = bounds();
    // drawRect gives the image the whole bounds, so each axis has its own scale: 600 pixels over
    // 300 points is 2, and a box at 50, 100 wide, starts at pixel 100 and is 200 wide.
    const double sx = b.width() > 0 ? m_image->pixelWidth() / b.width() : 1;
    const double sy = b.height() > 0 ? m_image->pixelHeight() / b.height() : 1;
    const CGRect box = m_hasBox ? m_box : b;
    const int x = std::clamp(static_cast<int>(std::lround((box.origin.x - b.origin.x) * sx)), 0, m_image->pixelWidth());
    const int y = std::clamp(static_cast<int>(std::lround((box.origin.y - b.origin.y) * sy)), 0, m_image->pixelHeight());
    const int w = std::clamp(static_cast<int>(std::lround(box.size.width * sx)), 0, m_image->pixelWidth() - x);
    const int h = std::clamp(static_cast<int>(std::lround(box.size.height * sy)), 0, m_image->pixelHeight() - y);
    if (w <= 0 || h <= 0)
        return nullptr;
    cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(part);
    // The negative offset puts the image's pixel (x, y) at the part's top left corner.
    cairo_set_source_surface(cr, m_image->surface(), -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // A failed creation yields an inert surface on which the calls above do nothing, so its status
    // can wait until here.
    if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(part);
        return nullptr;
    }
    auto image = UIImage::imageWithSurface(part, 1);
    cairo_surface_destroy(part);
    return image;
}

void ImageCropView::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !m_image)
        return;
    const CGRect b = bounds();
    m_image->draw(cr, b);
    if (!m_hasBox)
        return;
    cairo_save(cr);
    // Even-odd leaves out the area covered twice, so the box stays clear while the rest is
    // darkened.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.width(), b.height());
    cairo_rectangle(cr, m_box.origin.x, m_box.origin.y, m_box.size.width, m_box.size.height);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    // Set half a point in, a line one point wide covers just the outermost point inside each edge
    // of the box.
    cairo_rectangle(cr, m_box.origin.x + 0.5, m_box.origin.y + 0.5, m_box.size.width - 1, m_box.size.height - 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (!m_cornerImage)
        return;
    const CGSize c = m_cornerImage->size();
    const CGFloat right = m_box.origin.x + m_box.size.width, bottom = m_box.origin.y + m_box.size.height;
    for (CGPoint corner : {CGPoint{m_box.origin.x, m_box.origin.y}, CGPoint{right, m_box.origin.y},
                           CGPoint{right, bottom}, CGPoint{m_box.origin.x, bottom}})
        m_cornerImage->draw(cr, CGRectMake(corner.x - c.width / 2, corner.y - c.height / 2, c.width, c.height));
}

ImageCropView::Grip ImageCropView::gripAt(CGPoint p) const
{
    if (!m_hasBox)
        return Grip::None;
    const CGFloat left = m_box.origin.x, top = m_box.origin.y;
    const CGFloat right = left + m_box.size.width, bottom = top + m_box.size.height;
    auto near = [&](CGFloat x, CGFloat y) { return std::hypot(p.x - x, p.y - y) <= kCornerReach; };
    // Corners come before the inside, so a touch near one resizes instead of moving; where their
    // reaches overlap in a small box, the earlier test wins.
    if (near(left, top))
        return Grip::TopLeft;
    if (near(right, top))
        return Grip::TopRight;
    if (near(right, bottom))
        return Grip::BottomRight;
    if (near(left, bottom))
        return Grip::BottomLeft;
    return m_box.contains(p) ? Grip::Move : Grip::None;
}

// The box the finger asks for now: moved whole, or with the grabbed corner at the finger and
// the opposite corner where it was; kept inside the bounds.
CGRect ImageCropView::draggedBox(CGPoint to) const
{
    const CGRect b = bounds();
    // Measured from the touch's start, not the last move, so clamped steps do not add up to a
    // drift between finger and box.
    const CGFloat dx = to.x - m_touchStart.x, dy = to.y - m_touchStart.y;
    CGFloat left = m_boxAtStart.origin.x, top = m_boxAtStart.origin.y;
    CGFloat right = left + m_boxAtStart.size.width, bottom = top + m_boxAtStart.size.height;
    if (m_grip == Grip::Move) {
        // In bounds 0 to 300, a box at 150, 100 wide, dragged by 80 asks for 230 and is held at
        // 200. The inner max keeps the upper limit from falling below the lower one when the box
        // is wider than the bounds.
        const CGFloat x = std::clamp(left + dx, b.minX(), std::max(b.minX(), b.maxX() - m_boxAtStart.size.width));
        const CGFloat y = std::clamp(top + dy, b.minY(), std::max(b.minY(), b.maxY() - m_boxAtStart.size.height));
        return CGRectMake(x, y, m_boxAtStart.size.width, m_boxAtStart.size.height);
    }
    const bool movesLeft = m_grip == Grip::TopLeft || m_grip == Grip::BottomLeft;
    const bool movesTop = m_grip == Grip::TopLeft || m_grip == Grip::TopRight;
    // The moving edge stops kSmallestSide short of the fixed one, so the two cannot cross.
    if (movesLeft)
        left = std::clamp(left + dx, b.minX(), right - kSmallestSide);
    else
        right = std::clamp(right + dx, left + kSmallestSide, b.maxX());
    if (movesTop)
        top = std::clamp(top + dy, b.minY(), bottom - kSmallestSide);
    else
        bottom = std::clamp(bottom + dy, top + kSmallestSide, b.maxY());
    return CGRectMake(left, top, right - left, bottom - top);
}

void ImageCropView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (touches.empty())
        return;
    m_touchStart = touches.front()->locationInView(this);
    m_grip = gripAt(m_touchStart);
    m_boxAtStart = m_box;
}

void ImageCropView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (touches.empty() || m_grip == Grip::None || !m_hasBox)
        return;
    const CGRect asked = draggedBox(touches.front()->locationInView(this));
    // A finger pushing on past a limit asks for the same box again, which needs no redraw.
    if (!(asked == m_box))
        startCropImageFrom(asked);
}

void ImageCropView::touchesEnded(const UITouchSet&, UIEvent*) { m_grip = Grip::None; }

// Cancelling keeps the box as last dragged; m_boxAtStart is not put back.
void ImageCropView::touchesCancelled(const UITouchSet&, UIEvent*) { m_grip = Grip::None; }

} // namespace lumora
