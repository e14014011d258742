#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace lumora {

// A picture stretched over the view's bounds with a crop box over it: the picture outside the
// box is dimmed, the box has a handle image at each corner. A finger that goes down near a
// corner drags that corner (the opposite corner stays), anywhere else inside the box moves the
// box; the box never leaves the bounds. Every new box is asked for through startCropImageFrom,
// which a subclass may override to change it before it is shown.
class ImageCropView : public UIView {
public:
    // How near to a corner (in points) a finger grabs it, and the smallest side a drag leaves.
    static constexpr CGFloat kCornerReach = 22;
    static constexpr CGFloat kSmallestSide = 20;

    explicit ImageCropView(const CGRect& frame = CGRectZero);

    std::shared_ptr<UIImage> image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    void setCornerImage(std::shared_ptr<UIImage> image);

    // Shows `rect` (in the view's coordinates) as the crop box.
    virtual void startCropImageFrom(const CGRect& rect);
    // No box; the whole picture shows undimmed.
    void endCropImage();
    bool hasCropRect() const { return m_hasBox; }
    CGRect cropRect() const { return m_box; }
    // The part of the picture under the box, at the picture's own resolution; the whole picture
    // when there is no box; nothing without a picture.
    std::shared_ptr<UIImage> cropImage() const;

    void drawRect(const CGRect& rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    enum class Grip { None, Move, TopLeft, TopRight, BottomRight, BottomLeft };
    Grip gripAt(CGPoint point) const;
    CGRect draggedBox(CGPoint to) const;

    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIImage> m_cornerImage;
    bool m_hasBox = false;
    CGRect m_box{};
    Grip m_grip = Grip::None;
    CGPoint m_touchStart{};
    CGRect m_boxAtStart{};
};

} // namespace lumora
