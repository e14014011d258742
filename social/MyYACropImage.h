#pragma once
#include "platform/ui/ImageCropView.h"

// The upload screen's crop view. For an album photo every box passes as asked; for an avatar
// a resize is squared around the one corner that stayed where it was, and a change that keeps
// no corner (or more than one) in place is refused by showing the last box again.
class MyYACropImage : public lumora::ImageCropView {
public:
    using ImageCropView::ImageCropView;

    bool isPhoto() const { return m_isPhoto; }
    void setIsPhoto(bool isPhoto) { m_isPhoto = isPhoto; }
    bool notfirst() const { return m_notfirst; }
    void setNotfirst(bool notfirst) { m_notfirst = notfirst; }
    lumora::CGRect beforeRect() const { return m_beforeRect; }

    void startCropImageFrom(const lumora::CGRect& rect) override;

private:
    // The corners of the last box asked for: top-left, top-right, bottom-right, bottom-left.
    void recordCorners(const lumora::CGRect& rect);

    bool m_isPhoto = false;
    bool m_notfirst = false;
    lumora::CGRect m_beforeRect{};
    lumora::CGPoint beforePoint1{}, beforePoint2{}, beforePoint3{}, beforePoint4{};
};
