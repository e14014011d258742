#include "platform/ui/ViewRenderer.h"

#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

#include <cairo.h>

#include <cmath>

namespace lumora {

namespace {

void setColor(cairo_t* cr, const UIColor& c)
{
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
}

} // namespace

std::shared_ptr<UIImage> ViewRenderer::render(UIView& view, double scale)
{
    CGRect b = view.bounds();
    int w = std::max(1, static_cast<int>(std::ceil(b.width() * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(b.height() * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    draw(cr, view);
    cairo_destroy(cr);
    auto image = UIImage::imageWithSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

bool ViewRenderer::renderToPNG(UIView& view, const std::string& path, double scale)
{
    auto image = render(view, scale);
    return image && image->writePNG(path);
}

void ViewRenderer::draw(cairo_t* cr, UIView& view)
{
    view.layoutIfNeeded();
    paint(cr, view);
}

void ViewRenderer::drawTree(cairo_t* cr, UIView& view)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    cairo_save(cr);
    // Into the view's own space: its centre, its transform, then its top-left.
    CGPoint c = view.center();
    CGSize size = view.bounds().size;
    cairo_translate(cr, c.x, c.y);
    if (const CGAffineTransform t = view.transform(); !t.isIdentity()) {
        cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -size.width / 2, -size.height / 2);
    paint(cr, view);
    cairo_restore(cr);
}

// A view that is not opaque is drawn apart and laid over with its alpha. The group is only as
// large as what the view and its subviews cover.
void ViewRenderer::paint(cairo_t* cr, UIView& view)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    bool group = view.alpha() < 1;
    if (group) {
        cairo_save(cr);
        CGRect e = extent(view);
        cairo_rectangle(cr, e.minX(), e.minY(), e.width(), e.height());
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    drawContent(cr, view);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
        cairo_restore(cr);
    }
}

// The area the view and its shown subviews cover, from the view's top-left; borders and
// antialiasing get a point of slack.
CGRect ViewRenderer::extent(const UIView& view)
{
    const CGRect b = view.bounds();
    CGRect area = CGRectMake(0, 0, b.width(), b.height());
    if (!view.clipsToBounds()) {
        for (auto& child : view.subviews()) {
            if (child->isHidden())
                continue;
            CGRect e = extent(*child);
            CGRect inView = mapRectCorners(e, [&](CGPoint p) {
                CGPoint c = child->center();
                CGSize s = child->bounds().size;
                CGPoint t = child->transform().apply(CGPoint{p.x - s.width / 2, p.y - s.height / 2});
                return CGPoint{t.x + c.x - b.origin.x, t.y + c.y - b.origin.y};
            });
            area = area.unionWith(inView);
        }
    }
    return area.insetBy(-1, -1);
}

// Draws the view with its top-left at the origin of `cr`.
void ViewRenderer::drawContent(cairo_t* cr, UIView& view)
{
    const CGRect b = view.bounds();
    const CGRect box = CGRectMake(0, 0, b.width(), b.height());
    const CALayer& layer = view.layer();
    if (!view.backgroundColor().isClear()) {
        addRoundedRect(cr, box, layer.cornerRadius());
        setColor(cr, view.backgroundColor());
        cairo_fill(cr);
    }
    cairo_save(cr);
    if (layer.masksToBounds()) {
        addRoundedRect(cr, box, layer.cornerRadius());
        cairo_clip(cr);
    }
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    {
        UIGraphicsContextScope scope(cr);
        view.drawRect(b);
        view.didDisplay();
    }
    for (auto& child : std::vector(view.subviews()))
        drawTree(cr, *child);
    cairo_restore(cr);
    if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        double w = layer.borderWidth();
        addRoundedRect(cr, box.insetBy(w / 2, w / 2), std::max(0.0, layer.cornerRadius() - w / 2));
        cairo_set_line_width(cr, w);
        setColor(cr, layer.borderColor());
        cairo_stroke(cr);
    }
}

} // namespace lumora
