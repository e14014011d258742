#pragma once
#include "platform/ui/CALayer.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace lumora {

class UIImage;
class UIView;

// Draws a view tree with Cairo: shadows, backgrounds, rounded corners, clipping, borders,
// alpha, transforms, transitions and each view's drawRect, as the layers' animations show them
// at the clock's now. The view is laid out first and drawn at its bounds' top-left, wherever it
// sits in its superview.
class ViewRenderer {
public:
    // A new image of the view's bounds at `scale` pixels per point.
    static std::shared_ptr<UIImage> render(UIView& view, double scale = 2);
    static bool renderToPNG(UIView& view, const std::string& path, double scale = 2);
    // The screen as the user sees it: every visible window, bottom to top, each at its frame.
    static std::shared_ptr<UIImage> renderScreen(double scale = 2);
    static bool renderScreenToPNG(const std::string& path, double scale = 2);
    // Draws the screen into `cr`, whose user space is in points, over what it holds.
    static void drawScreen(cairo_t* cr);
    // Draws into `cr`, whose user space is in points.
    static void draw(cairo_t* cr, UIView& view);
    // A new image of `size` points at `scale` pixels per point, drawn by `drawing` into a
    // context whose user space is in points.
    static std::shared_ptr<UIImage> paintImage(CGSize size, double scale, const std::function<void(cairo_t*)>& drawing);
    // True while a drawing is under way (a view's drawRect may be running).
    static bool isDrawing() { return s_depth > 0; }

private:
    static void drawTree(cairo_t* cr, UIView& view);
    static void paint(cairo_t* cr, UIView& view, const CALayerState& shown);
    static CGRect extent(const UIView& view, const CALayerState& shown);
    static void drawShadow(cairo_t* cr, const UIView& view, const CGRect& box, const CALayerState& shown);
    static void drawTransition(cairo_t* cr, UIView& view, const CALayerState& shown, const CALayer::ShownTransition& t);
    static void drawContent(cairo_t* cr, UIView& view, const CALayerState& shown);

    static inline int s_depth = 0;
};

} // namespace lumora
