#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

namespace lumora {

class UIView;

// The drawing properties a view's layer adds: rounded corners, a border and clipping. Every view
// has one; it lives and dies with its view.
class CALayer {
public:
    explicit CALayer(UIView& view) : m_view(view) {}

    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat r) { m_cornerRadius = r; }
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat w) { m_borderWidth = w; }
    UIColor borderColor() const { return m_borderColor; }
    void setBorderColor(UIColor c) { m_borderColor = c; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool m) { m_masksToBounds = m; }

    // Stops the animations of the layer's view: their completions run with finished = false.
    void removeAllAnimations();

private:
    UIView& m_view;
    CGFloat m_cornerRadius = 0;
    CGFloat m_borderWidth = 0;
    UIColor m_borderColor = UIColor::blackColor();
    bool m_masksToBounds = false;
};

} // namespace lumora
