#pragma once
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"

// One of the two pictures a folding table splits into: a still picture of part of the table,
// a faint line along the edge that meets the folder, and a clear overlay that takes the taps.
class CustomCoverView : public lumora::UIControl {
public:
    // The overlay leaves `offset` points at the bottom uncovered.
    CustomCoverView(const lumora::CGRect& frame, lumora::CGFloat offset);

    std::shared_ptr<lumora::UIView> cover;
    std::shared_ptr<lumora::UIView> highlight;
    // The folder's notch: x from the table's delegate, y the row's bottom edge.
    lumora::CGPoint position;

    // The line runs along the bottom edge (upper picture) or the top edge (lower picture).
    void setIsTopView(bool isTop);
    // Shows `picture` with its top-left at `origin` in this view, clipped to the bounds.
    void setPicture(std::shared_ptr<lumora::UIImage> picture, lumora::CGPoint origin);

private:
    std::shared_ptr<lumora::UIImageView> m_picture;
};
