#include "platform/ui/ViewRenderer.h"

#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UIView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

void setColor(cairo_t* cr, const UIColor& c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * alpha);
}

// The layer's transform as Cairo can draw it, about the layer's centre.
CGAffineTransform drawnTransform(const CALayerState& shown)
{
    return CATransform3DFitAffine(shown.transform, shown.bounds.size);
}

void applyTransform(cairo_t* cr, const CGAffineTransform& t)
{
    if (t.isIdentity())
        return;
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr, &m);
}

// Paints `draw` with `alpha`, apart when the alpha is below 1.
template <class Draw>
void withAlpha(cairo_t* cr, double alpha, Draw draw)
{
    if (alpha >= 1) {
        draw();
        return;
    }
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void drawImage(cairo_t* cr, const std::shared_ptr<UIImage>& image, double alpha)
{
    if (!image || alpha <= 0)
        return;
    cairo_save(cr);
    cairo_scale(cr, 1 / image->scale(), 1 / image->scale());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The unit step a transition's subtype moves the new look along.
CGPoint direction(const std::string& subtype)
{
    if (subtype == kCATransitionFromRight)
        return {-1, 0};
    if (subtype == kCATransitionFromTop)
        return {0, 1};
    if (subtype == kCATransitionFromBottom)
        return {0, -1};
    return {1, 0};
}

constexpr int kMostShadowPasses = 12;  // about one a half point, and no more however soft

bool rectCovers(const CGRect& cover, const CGRect& area)
{
    return cover.minX() <= area.minX() && cover.minY() <= area.minY() && cover.maxX() >= area.maxX()
           && cover.maxY() >= area.maxY();
}

// True when `child`, as shown, paints over every point of `area` (in its superview's bounds
// space): an opaque square-cornered background, unturned, with nothing blending it.
bool coversArea(const UIView& child, const CGRect& area)
{
    if (child.isHidden() || child.layer().shownTransition())
        return false;
    const CALayerState c = child.layer().presentationLayer();
    if (c.opacity < 1 || c.backgroundColor.alpha() < 1 || child.layer().cornerRadius() > 0
        || !CATransform3DIsIdentity(c.transform))
        return false;
    const CGSize size = c.bounds.size;
    return rectCovers(CGRectMake(c.position.x - size.width / 2, c.position.y - size.height / 2, size.width, size.height),
                      area);
}

// Nothing of the view's subviews shows outside its bounds: it clips, or it is a window over the
// whole screen.
bool showsOnlyItsBounds(const UIView& view)
{
    if (view.clipsToBounds())
        return true;
    auto* window = dynamic_cast<const UIWindow*>(&view);
    return window && rectCovers(window->frame(), UIScreen::mainScreen().bounds());
}

// The first subview worth drawing: those under a subview that covers the whole of `view` cannot
// be seen (a screen presented over another, say).
size_t firstSeenSubview(const UIView& view, const CGRect& bounds)
{
    const auto& subviews = view.subviews();
    if (!showsOnlyItsBounds(view))
        return 0;
    for (size_t i = subviews.size(); i-- > 0;)
        if (coversArea(*subviews[i], bounds))
            return i;
    return 0;
}

} // namespace

std::shared_ptr<UIImage> ViewRenderer::paintImage(CGSize size, double scale, const std::function<void(cairo_t*)>& drawing)
{
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawing(cr);
    cairo_destroy(cr);
    auto image = UIImage::imageWithSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::shared_ptr<UIImage> ViewRenderer::render(UIView& view, double scale)
{
    return paintImage(view.bounds().size, scale, [&](cairo_t* cr) { draw(cr, view); });
}

bool ViewRenderer::renderToPNG(UIView& view, const std::string& path, double scale)
{
    auto image = render(view, scale);
    return image && image->writePNG(path);
}

std::shared_ptr<UIImage> ViewRenderer::renderScreen(double scale)
{
    return paintImage(UIScreen::mainScreen().bounds().size, scale, drawScreen);
}

void ViewRenderer::drawScreen(cairo_t* cr)
{
    for (auto& window : UIWindow::visibleWindows()) {
        cairo_save(cr);
        cairo_translate(cr, window->frame().origin.x, window->frame().origin.y);
        draw(cr, *window);
        cairo_restore(cr);
    }
}

bool ViewRenderer::renderScreenToPNG(const std::string& path, double scale)
{
    auto image = renderScreen(scale);
    return image && image->writePNG(path);
}

void ViewRenderer::draw(cairo_t* cr, UIView& view)
{
    ++s_depth;
    view.layoutIfNeeded();
    paint(cr, view, view.layer().presentationLayer());
    --s_depth;
}

void ViewRenderer::drawTree(cairo_t* cr, UIView& view)
{
    if (view.isHidden())
        return;
    const CALayerState shown = view.layer().presentationLayer();
    cairo_save(cr);
    // Into the layer's own space: its position, its transform, then its top-left.
    cairo_translate(cr, shown.position.x, shown.position.y);
    applyTransform(cr, drawnTransform(shown));
    cairo_translate(cr, -shown.bounds.size.width / 2, -shown.bounds.size.height / 2);
    paint(cr, view, shown);
    cairo_restore(cr);
}

// A layer that is not opaque is drawn apart and laid over with its opacity. The group is only
// as large as what the layer and its sublayers cover.
void ViewRenderer::paint(cairo_t* cr, UIView& view, const CALayerState& shown)
{
    if (view.isHidden() || shown.opacity < 0.01)
        return;
    const CGRect box = CGRectMake(0, 0, shown.bounds.width(), shown.bounds.height());
    drawShadow(cr, view, box, shown);
    cairo_save(cr);
    if (shown.opacity < 1) {
        CGRect e = extent(view, shown);
        cairo_rectangle(cr, e.minX(), e.minY(), e.width(), e.height());
        cairo_clip(cr);
    }
    withAlpha(cr, shown.opacity, [&] {
        if (auto transition = view.layer().shownTransition())
            drawTransition(cr, view, shown, *transition);
        else
            drawContent(cr, view, shown);
    });
    cairo_restore(cr);
}

// The area the layer and its shown sublayers cover, from the layer's top-left; borders and
// antialiasing get a point of slack.
CGRect ViewRenderer::extent(const UIView& view, const CALayerState& shown)
{
    const CGRect b = shown.bounds;
    CGRect area = CGRectMake(0, 0, b.width(), b.height());
    if (!view.clipsToBounds()) {
        for (auto& child : view.subviews()) {
            if (child->isHidden())
                continue;
            const CALayerState c = child->layer().presentationLayer();
            const CGAffineTransform t = drawnTransform(c);
            const CGSize s = c.bounds.size;
            CGRect inView = mapRectCorners(extent(*child, c), [&](CGPoint p) {
                CGPoint q = t.apply(CGPoint{p.x - s.width / 2, p.y - s.height / 2});
                return CGPoint{q.x + c.position.x - b.origin.x, q.y + c.position.y - b.origin.y};
            });
            area = area.unionWith(inView);
        }
    }
    const CALayer& layer = view.layer();
    if (layer.shadowOpacity() > 0 && !layer.masksToBounds()) {
        CGSize o = layer.shadowOffset();
        area = area.unionWith(area.offsetBy(o.width, o.height).insetBy(-layer.shadowRadius(), -layer.shadowRadius()));
    }
    return area.insetBy(-1, -1);
}

// Cairo has no blur: a shadow with a radius is laid down in passes that reach out less and
// less far, which gives it a soft edge of about that radius.
void ViewRenderer::drawShadow(cairo_t* cr, const UIView& view, const CGRect& box, const CALayerState& shown)
{
    const CALayer& layer = view.layer();
    const double alpha = layer.shadowOpacity() * layer.shadowColor().alpha() * shown.opacity;
    if (alpha <= 0 || layer.masksToBounds())
        return;
    const auto path = layer.shadowPath();
    if (!path && shown.backgroundColor.isClear())
        return;
    cairo_save(cr);
    cairo_translate(cr, layer.shadowOffset().width, layer.shadowOffset().height);
    auto outline = [&] {
        cairo_new_path(cr);
        if (path) {
            cairo_save(cr);
            cairo_translate(cr, -view.bounds().origin.x, -view.bounds().origin.y);
            path->addTo(cr);
            cairo_restore(cr);
        } else {
            addRoundedRect(cr, box, layer.cornerRadius());
        }
    };
    const double radius = layer.shadowRadius();
    const int passes = std::clamp(static_cast<int>(std::ceil(radius * 2)), 1, kMostShadowPasses);
    const double passAlpha = 1 - std::pow(1 - alpha, 1.0 / passes);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const UIColor colour = layer.shadowColor().colorWithAlphaComponent(1);
    for (int i = 0; i < passes; ++i) {
        outline();
        setColor(cr, colour, passAlpha);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2 * radius * (passes - i) / passes);
        if (passes > 1)
            cairo_stroke(cr);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

// The old look is the picture taken when the transition began; the new one is drawn live.
void ViewRenderer::drawTransition(cairo_t* cr, UIView& view, const CALayerState& shown,
                                  const CALayer::ShownTransition& transition)
{
    const CATransition& t = *transition.transition;
    const double p = transition.progress;
    const CGPoint d = direction(t.subtype);
    const double w = shown.bounds.width(), h = shown.bounds.height();
    auto drawOld = [&](double alpha, double at) {
        cairo_save(cr);
        cairo_translate(cr, d.x * w * at, d.y * h * at);
        drawImage(cr, transition.before, alpha);
        cairo_restore(cr);
    };
    auto drawNew = [&](double alpha, double at) {
        cairo_save(cr);
        cairo_translate(cr, d.x * w * at, d.y * h * at);
        withAlpha(cr, alpha, [&] { drawContent(cr, view, shown); });
        cairo_restore(cr);
    };
    if (t.type == kCATransitionPush) {
        drawOld(1, p);
        drawNew(1, p - 1);
    } else if (t.type == kCATransitionMoveIn) {
        drawOld(1, 0);
        drawNew(1, p - 1);
    } else if (t.type == kCATransitionReveal) {
        drawNew(1, 0);
        drawOld(1, p);
    } else if (t.type == kCATransitionFlip) {
        // A half turn about the vertical axis seen in perspective: the old side until it stands
        // edge on, then the new side from edge on to flat.
        const bool oldSide = p < 0.5;
        const double angle = (oldSide ? p : p - 1) * M_PI * (d.x < 0 ? -1 : 1);
        CATransform3D turn = CATransform3DMakeRotation(angle, 0, 1, 0);
        CATransform3D eye;
        eye.m34 = -1 / (2.5 * std::max({w, h, 1.0}));
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        applyTransform(cr, CATransform3DFitAffine(CATransform3DConcat(turn, eye), {w, h}));
        cairo_translate(cr, -w / 2, -h / 2);
        if (oldSide)
            drawOld(1, 0);
        else
            drawNew(1, 0);
        cairo_restore(cr);
    } else {
        drawOld(1 - p, 0);
        drawNew(p, 0);
    }
}

// Draws the view with its top-left at the origin of `cr`.
void ViewRenderer::drawContent(cairo_t* cr, UIView& view, const CALayerState& shown)
{
    const CGRect& b = shown.bounds;
    const CGRect box = CGRectMake(0, 0, b.width(), b.height());
    CALayer& layer = view.layer();
    if (!shown.backgroundColor.isClear()) {
        addRoundedRect(cr, box, layer.cornerRadius());
        setColor(cr, shown.backgroundColor);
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
        CALayer::RedrawScope redraw(layer, !view.needsDisplay());
        view.drawRect(b);
        view.didDisplay();
    }
    const std::vector subviews(view.subviews().begin() + firstSeenSubview(view, b), view.subviews().end());
    for (auto& child : subviews)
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
