#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace lumora {

class UIImage;
class UIView;

// Draws a view tree with Cairo: backgrounds, rounded corners, clipping, borders, alpha,
// transforms, and each view's drawRect. The view is laid out first and drawn at its bounds'
// top-left, wherever it sits in its superview.
class ViewRenderer {
public:
    // A new image of the view's bounds at `scale` pixels per point.
    static std::shared_ptr<UIImage> render(UIView& view, double scale = 2);
    static bool renderToPNG(UIView& view, const std::string& path, double scale = 2);
    // Draws into `cr`, whose user space is in points.
    static void draw(cairo_t* cr, UIView& view);

private:
    static void drawTree(cairo_t* cr, UIView& view);
    static void paint(cairo_t* cr, UIView& view);
    static CGRect extent(const UIView& view);
    static void drawContent(cairo_t* cr, UIView& view);
};

} // namespace lumora
