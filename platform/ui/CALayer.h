#pragma once
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CATransform3D.h"
#include "platform/ui/CGPath.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

#include <memory>
#include <string>
#include <vector>

namespace lumora {

class UIImage;
class UIView;

// A view's layer: its drawing properties (rounded corners, border, clipping, shadow) and the
// layer animations that change how it is shown. Every view has one; it lives and dies with its
// view. Position, bounds, opacity and background colour are the view's centre, bounds, alpha
// and background colour.
class CALayer {
public:
    explicit CALayer(UIView& view) : m_view(view) {}
    ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat r) { m_cornerRadius = r; }
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat w) { m_borderWidth = w; }
    UIColor borderColor() const { return m_borderColor; }
    void setBorderColor(UIColor c) { m_borderColor = c; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool m) { m_masksToBounds = m; }

    // The shadow is drawn under the layer when its opacity is above 0 and the layer does not
    // clip: in the shape of the path when one is set, else of the rounded bounds when the view
    // has a background colour to cast it.
    UIColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(UIColor c) { m_shadowColor = c; }
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset) { m_shadowOffset = offset; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    CGFloat shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(CGFloat radius) { m_shadowRadius = std::max(0.0, radius); }
    std::shared_ptr<CGPath> shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::shared_ptr<CGPath> path) { m_shadowPath = std::move(path); }

    // The model values, shared with the view.
    CGPoint position() const;
    void setPosition(CGPoint position);
    CGRect bounds() const;
    void setBounds(const CGRect& bounds);
    double opacity() const;
    void setOpacity(double opacity);
    CATransform3D transform() const;
    // An affine transform becomes the view's; one with depth or perspective is kept here and
    // the view takes its affine part.
    void setTransform(const CATransform3D& t);
    // Called when the view's transform is set: any depth is gone.
    void viewTransformChanged() { m_depthTransform.reset(); }

    // Runs a copy of `animation` from now; one already under `key` stops first (finished =
    // false). A transition remembers how the layer looks now, to change from it. False when the
    // animation was not taken (none given, or added while the layer is redrawn).
    bool addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key = {});
    // A transition from `before`, a picture of the layer taken earlier (view transitions).
    bool addTransition(const std::shared_ptr<CATransition>& transition, const std::string& key,
                       std::shared_ptr<UIImage> before);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // Stopped animations tell their delegates on the next turn, with finished = false.
    void removeAnimationForKey(const std::string& key);
    // Also stops the view animations that changed the layer's view.
    void removeAllAnimations();

    // The model values, and the values as shown now, animations applied.
    CALayerState modelLayer() const;
    CALayerState presentationLayer() const;
    // The transition being shown now, if any, with how far it is.
    struct ShownTransition {
        const CATransition* transition;
        double progress;
        std::shared_ptr<UIImage> before;
    };
    std::optional<ShownTransition> shownTransition() const;
    // A picture of the layer as it is drawn now; none while a drawing is under way.
    std::shared_ptr<UIImage> snapshot();

    // While the renderer draws a view again that did not ask to be drawn (the whole tree is
    // drawn on every frame), drawRect's side effects are not wanted: animations it adds then are
    // ignored, as the phone would not have called drawRect at all.
    class RedrawScope {
    public:
        RedrawScope(CALayer& layer, bool redraw) : m_layer(layer), m_old(layer.m_redrawing) { layer.m_redrawing = redraw; }
        ~RedrawScope() { m_layer.m_redrawing = m_old; }
        RedrawScope(const RedrawScope&) = delete;
        RedrawScope& operator=(const RedrawScope&) = delete;

    private:
        CALayer& m_layer;
        bool m_old;
    };

private:
    struct Running;
    void add(std::shared_ptr<CAAnimation> copy, const std::string& key, std::shared_ptr<UIImage> before);
    void stop(const std::shared_ptr<Running>& running, bool finished);

    UIView& m_view;
    CGFloat m_cornerRadius = 0;
    CGFloat m_borderWidth = 0;
    UIColor m_borderColor = UIColor::blackColor();
    bool m_masksToBounds = false;
    UIColor m_shadowColor = UIColor::blackColor();
    CGSize m_shadowOffset{0, -3};
    double m_shadowOpacity = 0;
    CGFloat m_shadowRadius = 3;
    std::shared_ptr<CGPath> m_shadowPath;
    std::optional<CATransform3D> m_depthTransform;
    std::vector<std::shared_ptr<Running>> m_running;
    bool m_redrawing = false;
};

} // namespace lumora
